#pragma once
// The reference server's command line:
//   ardenmark-server [--bind ADDR] [--port N] [--world FILE | --database URL] [--assets DIR]
//                    [--tls-cert PEM --tls-key PEM] [--speed X] [--seed-villages N]
//                    [--max-connections N] [--max-connections-per-address N] [--threads N]
//   ardenmark-server [--world FILE | --database URL] --export-world FILE
//   ardenmark-server [--world FILE | --database URL] --import-world FILE

#include <cstddef>
#include <string>

#include "server/ServerConfig.h"

namespace server {

struct ServerOptions {
    std::string bind = "127.0.0.1";
    int port = 8080;
    std::string world = "world.db3";
    // "sqlite:PATH" or "postgresql://…"; empty: the SQLite file `world`.
    std::string database;
    // Set: the world is copied into this new SQLite file, or from this
    // SQLite file into the (empty) world, and the program ends.
    std::string exportWorld;
    std::string importWorld;
    std::string assets;  // empty: the build's asset folder, else the installed one
    std::string tlsCert;
    std::string tlsKey;
    double speed = 1;
    int seedVillages = 0;
    size_t threads = 0;  // 0: the store's default
    size_t maxConnections = ServerConfig().maxConnections;
    size_t maxConnectionsPerAddress = ServerConfig().maxConnectionsPerAddress;
    bool help = false;

    static bool parse(int argc, const char* const* argv, ServerOptions& out, std::string& error);
    static std::string usage();
    // The store the options name: --database, else the --world file.
    std::string location() const { return database.empty() ? world : database; }
};

}  // namespace server
