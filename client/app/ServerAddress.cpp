#include "app/ServerAddress.h"

#include "engine/Log.h"
#include "net/Http.h"
#include "server/GameServer.h"

namespace {

// The reference server on loopback only: nothing outside this machine can
// reach the player's world.
std::unique_ptr<server::GameServer> startEmbeddedServer(const std::string& worldFile,
                                                        const std::string& assetsDir, std::string& error) {
    server::ServerConfig config;
    config.bind = "127.0.0.1";
    config.port = 0;
    config.worldFile = worldFile;
    config.assetsDir = assetsDir;
    // Stopping waits for every idle kept-alive connection to time out, and
    // the game's own HTTP client keeps its connection open: on loopback a
    // new connection per request costs nothing, and quitting stays quick.
    config.keepAliveTimeout = std::chrono::seconds(0);
    auto game = std::make_unique<server::GameServer>(config);
    if (!game->start(error)) return nullptr;
    return game;
}

}  // namespace

ServerAddress::ServerAddress() = default;

ServerAddress::~ServerAddress() { stop(); }

bool ServerAddress::isUsableUrl(const std::string& url) {
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    }
    for (const char* scheme : {"http://", "https://"}) {
        std::string prefix = scheme;
        if (url.rfind(prefix, 0) == 0) return url.size() > prefix.size() && url[prefix.size()] != '/';
    }
    return false;
}

bool ServerAddress::connect(const std::string& url, const std::string& dataDir, const std::string& assetsDir,
                            std::string& error) {
    if (!url.empty() && !isUsableUrl(url))
        return error = "the server address " + url + " is not an http(s) URL", false;
    stop();
    if (!url.empty()) {
        baseUrl_ = url;
    } else {
        if (dataDir.empty()) return error = "the embedded server needs a data folder", false;
        embedded_ = startEmbeddedServer(dataDir + "/" + kWorldFile, assetsDir, error);
        if (!embedded_) return error = "cannot start the embedded server: " + error, false;
        baseUrl_ = embedded_->baseUrl();
        engine::log(engine::LogLevel::Info, "app", "playing on the embedded server at " + baseUrl_);
    }
    Http::setBaseUrl(baseUrl_);
    return true;
}

void ServerAddress::stop() {
    if (embedded_) embedded_->stop();
    embedded_.reset();
}
