#pragma once
// Everything a game server is started with: where it listens, its world,
// its catalogs, its speed and the limits of its HTTP service.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

#include "server/GameTime.h"

namespace server {

// Game work is blocking SQLite work, so more threads than cores only queue
// on the database; two keep one slow request from holding up the rest.
inline size_t defaultWorkerThreads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 8); }
// On PostgreSQL a request mostly waits for the database's answers to its
// statements, and the database works on many at once: twice as many
// threads as cores, at least 8 and at most 24 (each holds one connection,
// and a default PostgreSQL takes 100).
inline size_t defaultSharedWorkerThreads() {
    return std::clamp<size_t>(2 * std::thread::hardware_concurrency(), 8, 24);
}

// The I/O threads only move bytes; a second one helps with TLS on a
// machine that has the cores for it.
inline size_t defaultIoThreads() { return std::thread::hardware_concurrency() >= 4 ? 2 : 1; }

struct ServerConfig {
    std::string bind = "127.0.0.1";
    int port = 0;  // 0: any free port, see GameServer::port()
    std::string worldFile = "world.db3";
    // The world's store when not that SQLite file: "postgresql://…" (see
    // Database::open). Several servers may share one PostgreSQL world.
    std::string database;
    std::string assetsDir;  // holds buildings.json and units.json
    std::string tlsCert;    // PEM files; both set for HTTPS
    std::string tlsKey;
    double speed = 1;  // every game duration divided by it
    int seedVillages = 0;
    GameTime::Source clock;  // the system clock when empty

    // HTTP service. Connections are served by ioThreads without blocking;
    // requests run on `threads` workers, and at most queuedRequests wait
    // for one (beyond that a request is answered 503 at once). A connection
    // holds at most one request at a time, so the queue never needs to be
    // longer than the connections; 1024 is about half a second of work at
    // the measured throughput.
    size_t ioThreads = defaultIoThreads();
    size_t threads = 0;  // 0: defaultWorkerThreads(), or defaultSharedWorkerThreads() on PostgreSQL
    size_t queuedRequests = 1024;
    size_t listenBacklog = 128;
    // A request head must arrive in full within headerTimeout, counted from
    // its first byte (from the accept for a connection's first request);
    // a kept-alive connection may idle keepAliveTimeout between requests
    // (0: every answer closes its connection); writing an answer has
    // writeTimeout.
    std::chrono::milliseconds headerTimeout{5000};
    std::chrono::milliseconds writeTimeout{5000};
    std::chrono::seconds keepAliveTimeout{2};
    size_t keepAliveRequests = 100;
    // 414 beyond the target's limit, 431 beyond either header limit. The
    // protocol has no request bodies: one is refused, never read.
    size_t maxTargetBytes = 4096;
    size_t maxHeaderCount = 64;
    size_t maxHeaderBytes = 16384;
    // Connections beyond either limit are answered 503 and closed.
    size_t maxConnections = 16384;
    size_t maxConnectionsPerAddress = 256;
};

}  // namespace server
