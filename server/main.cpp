// The reference game server's program: parses the command line, starts the
// server and serves until SIGINT or SIGTERM.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>

#include "server/GameServer.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/WorldTransfer.h"

namespace {

bool hasCatalogs(const std::string& folder) {
    struct stat info {};
    return !folder.empty() && stat((folder + "/buildings.json").c_str(), &info) == 0;
}

std::string defaultAssets() {
#ifdef ARDENMARK_BUILD_ASSETS
    if (hasCatalogs(ARDENMARK_BUILD_ASSETS)) return ARDENMARK_BUILD_ASSETS;
#endif
#ifdef ARDENMARK_INSTALL_ASSETS
    return ARDENMARK_INSTALL_ASSETS;
#else
    return "assets";
#endif
}

// Every connection costs a descriptor, and the connection limits are meant
// to be what turns a crowd away, not the process's descriptor limit: its
// soft limit is often far below what the hard limit allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        server::serverLog(server::LogLevel::Error, "cannot raise the open file limit");
}

// --export-world and --import-world: the world copied to or from a SQLite
// file, and the program's end. An export never writes over a file.
int transfer(const server::ServerOptions& options) {
    bool exporting = !options.exportWorld.empty();
    const std::string& file = exporting ? options.exportWorld : options.importWorld;
    struct stat info {};
    bool exists = stat(file.c_str(), &info) == 0;
    if (exporting && exists) {
        std::fprintf(stderr, "ardenmark-server: %s exists; export into a new file\n", file.c_str());
        return 1;
    }
    if (!exporting && !exists) {
        std::fprintf(stderr, "ardenmark-server: %s does not exist\n", file.c_str());
        return 1;
    }
    std::string sqliteFile = "sqlite:" + file;
    std::string error;
    long rows = 0;
    bool ok = exporting ? server::WorldTransfer::copy(options.location(), sqliteFile, rows, error)
                        : server::WorldTransfer::copy(sqliteFile, options.location(), rows, error);
    if (!ok) {
        if (exporting) {
            for (const char* suffix : {"", "-wal", "-shm"}) std::remove((file + suffix).c_str());
        }
        std::fprintf(stderr, "ardenmark-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s %ld rows %s %s\n", exporting ? "exported" : "imported", rows, exporting ? "to" : "from",
                file.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerOptions options;
    std::string error;
    if (!server::ServerOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "ardenmark-server: %s\n%s", error.c_str(),
                     server::ServerOptions::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", server::ServerOptions::usage().c_str());
        return 0;
    }
    if (!options.exportWorld.empty() || !options.importWorld.empty()) return transfer(options);
    // The signals are taken by this thread alone: every thread started from
    // here on inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    server::setInfoLogging(true);
    raiseDescriptorLimit();
    server::ServerConfig config;
    config.bind = options.bind;
    config.port = options.port;
    config.worldFile = options.world;
    config.database = options.database;
    config.assetsDir = options.assets.empty() ? defaultAssets() : options.assets;
    config.tlsCert = options.tlsCert;
    config.tlsKey = options.tlsKey;
    config.speed = options.speed;
    config.seedVillages = options.seedVillages;
    config.threads = options.threads;
    config.maxConnections = options.maxConnections;
    config.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
    server::GameServer game(config);
    if (!game.start(error)) {
        std::fprintf(stderr, "ardenmark-server: %s\n", error.c_str());
        return 1;
    }
    int received = 0;
    sigwait(&stopSignals, &received);
    server::serverLog(server::LogLevel::Info, "stopping");
    game.stop();
    return 0;
}
