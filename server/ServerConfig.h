#pragma once
// Everything a game server is started with: where it listens, its world,
// its catalogs, its speed and the limits of its HTTP service.

#include <chrono>
#include <cstddef>
#include <string>

#include "server/GameTime.h"

namespace server {

struct ServerConfig {
    std::string bind = "127.0.0.1";
    int port = 0;  // 0: any free port, see GameServer::port()
    std::string worldFile = "world.db3";
    std::string assetsDir;  // holds buildings.json and units.json
    std::string tlsCert;    // PEM files; both set for HTTPS
    std::string tlsKey;
    double speed = 1;  // every game duration divided by it
    int seedVillages = 0;
    GameTime::Source clock;  // the system clock when empty

    // HTTP limits. cpp-httplib itself caps a request line and each header
    // line at 8 KB; these apply on top.
    size_t threads = 16;
    size_t queuedConnections = 64;
    size_t listenBacklog = 128;
    std::chrono::milliseconds readTimeout{5000};
    std::chrono::milliseconds writeTimeout{5000};
    std::chrono::seconds keepAliveTimeout{2};
    size_t keepAliveRequests = 100;
    size_t maxTargetBytes = 4096;
    size_t maxHeaderCount = 64;
    size_t maxHeaderBytes = 16384;
    size_t maxPayloadBytes = 0;  // the protocol has no request bodies
    // Connections beyond either limit are answered 503 and closed; a head
    // not read in full within headerTimeout closes its connection.
    size_t maxConnections = 16384;
    size_t maxConnectionsPerAddress = 256;
    std::chrono::milliseconds headerTimeout{5000};
};

}  // namespace server
