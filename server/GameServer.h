#pragma once
// The reference game server: the world and its protocol behind an HTTP or
// HTTPS listener (HttpServer.h) that serves from background threads. The
// client's embedded default starts one on 127.0.0.1 with port 0 and plays
// against baseUrl(); the program and the tests use it the same way.
//
//   server::ServerConfig config;
//   config.worldFile = dataDir + "/world.db3";
//   config.assetsDir = assetsDir;
//   server::GameServer game(config);
//   std::string error;
//   if (game.start(error)) useServer(game.baseUrl());  // "http://127.0.0.1:PORT"
//   ...
//   game.stop();  // also done by the destructor

#include <memory>
#include <string>

#include "server/Catalog.h"
#include "server/ServerConfig.h"

namespace server {

class GameService;
class HttpServer;
class World;

class GameServer {
  public:
    explicit GameServer(ServerConfig config);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the world, binds and starts serving in the background; false
    // with a reason in `error` when any step fails.
    bool start(std::string& error);
    // The same with catalogs already loaded instead of the asset folder.
    bool start(Catalog catalog, std::string& error);
    // Stops accepting, finishes the requests under way and closes the world.
    void stop();

    bool running() const;
    int port() const { return port_; }
    std::string baseUrl() const;

  private:
    ServerConfig config_;
    std::unique_ptr<World> world_;
    std::unique_ptr<GameService> service_;
    std::unique_ptr<HttpServer> http_;
    int port_ = 0;
};

}  // namespace server
