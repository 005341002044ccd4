/*
 * Brings up the world, the service that works on it and the HTTP listener that calls the service,
 * in that order, and takes them down in reverse. Each layer refers to the one before it, so the
 * order holds for a failed start and for a stop as well.
 */
#include "server/GameServer.h"

#include "server/Database.h"
#include "server/GameService.h"
#include "server/HttpServer.h"
#include "server/ServerLog.h"
#include "server/World.h"

namespace server {

GameServer::GameServer(ServerConfig config) : config_(std::move(config)) {}

GameServer::~GameServer() { stop(); }

bool GameServer::start(std::string& error) {
    Catalog catalog;
    if (!catalog.load(config_.assetsDir, error)) return false;
    return start(std::move(catalog), error);
}

bool GameServer::start(Catalog catalog, std::string& error) {
    if (http_) return error = "the server is already running", false;
    // A configured database takes precedence over the world file.
    WorldOptions options{config_.database.empty() ? config_.worldFile : config_.database, config_.assetsDir,
                         config_.speed, config_.seedVillages, config_.clock};
    world_ = World::open(options, std::move(catalog), error);
    if (!world_) return false;
    service_ = std::make_unique<GameService>(*world_);
    // The target as the request line carries it: decoding it first would
    // let an encoded "/" split a name.
    GameService* service = service_.get();
    // The thread count is adjusted on a copy, so config_ keeps what the caller set and a later
    // start decides afresh.
    ServerConfig http = config_;
    if (http.threads == 0 && Database::kindOf(options.file) == Database::Kind::PostgreSQL)
        http.threads = defaultSharedWorkerThreads();
    // The handler holds a plain pointer to the service, so the listener must be gone before
    // service_ is reset.
    http_ = std::make_unique<HttpServer>(http, [service](const HttpRequest& request) {
        return service->handle(request.target, request.authorization, request.ifNoneMatch);
    });
    if (!http_->start(error)) {
        // Clearing http_ also lets start be called again, since a set http_ is what marks the
        // server as running.
        http_.reset();
        service_.reset();
        world_.reset();
        return false;
    }
    // The port is asked of the listener because a configured port 0 leaves the choice to the
    // system.
    port_ = http_->port();
    serverLog(LogLevel::Info, "serving " + baseUrl());
    return true;
}

void GameServer::stop() {
    // The listener goes first: it finishes the requests under way, which
    // still use the service and the world.
    if (http_) http_->stop();
    http_.reset();
    service_.reset();
    world_.reset();
}

bool GameServer::running() const { return http_ && http_->running(); }

std::string GameServer::baseUrl() const {
    bool tls = !config_.tlsCert.empty();
    std::string host = config_.bind == "0.0.0.0" ? "127.0.0.1" : config_.bind;
    if (host == "::") host = "::1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return std::string(tls ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

}  // namespace server
