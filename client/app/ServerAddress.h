#pragma once
// Which game server this run plays against. An address given on the command
// line (--server URL) or in ARDENMARK_SERVER is used as it is; without one
// the game starts the reference server inside its own process, on 127.0.0.1
// with a free port, keeping its world in the data folder (world.db3) so that
// a player's village is still there after a restart. Either way the address
// goes to Http::setBaseUrl. The embedded server runs until stop() or the
// end of this object.

#include <memory>
#include <string>

namespace server {
class GameServer;
}

class ServerAddress {
  public:
    // The embedded server's world, inside the data folder.
    static constexpr const char* kWorldFile = "world.db3";

    ServerAddress();
    ~ServerAddress();
    ServerAddress(const ServerAddress&) = delete;
    ServerAddress& operator=(const ServerAddress&) = delete;

    // Uses `url` when it is not empty, else starts the embedded server with
    // its world in `dataDir` and its catalogs in `assetsDir`. False with a
    // reason in `error` when the address is not an http(s) URL or the
    // embedded server cannot start; the base URL is then left alone.
    bool connect(const std::string& url, const std::string& dataDir, const std::string& assetsDir,
                 std::string& error);
    void stop();

    const std::string& baseUrl() const { return baseUrl_; }
    bool isEmbedded() const { return embedded_ != nullptr; }

    // "http://" or "https://" followed by a host, without spaces or control
    // characters.
    static bool isUsableUrl(const std::string& url);

  private:
    std::unique_ptr<server::GameServer> embedded_;
    std::string baseUrl_;
};
