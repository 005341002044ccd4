#include "server/GameServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include "server/BoundedTaskQueue.h"
#include "server/GameService.h"
#include "server/ServerLog.h"
#include "server/World.h"

namespace server {

namespace {

bool withinLimits(const httplib::Request& request, const ServerConfig& config, httplib::Response& response) {
    size_t headerBytes = 0;
    for (const auto& header : request.headers) headerBytes += header.first.size() + header.second.size() + 4;
    if (request.target.size() > config.maxTargetBytes) {
        response.status = 414;
        response.set_content("request target too long\n", "text/plain");
        return false;
    }
    if (request.headers.size() > config.maxHeaderCount || headerBytes > config.maxHeaderBytes) {
        response.status = 431;
        response.set_content("request headers too large\n", "text/plain");
        return false;
    }
    if (request.method != "GET") {
        response.status = 405;
        response.set_header("Allow", "GET");
        response.set_content("only GET is served\n", "text/plain");
        return false;
    }
    return true;
}

}  // namespace

GameServer::GameServer(ServerConfig config) : config_(std::move(config)) {}

GameServer::~GameServer() { stop(); }

bool GameServer::start(std::string& error) {
    Catalog catalog;
    if (!catalog.load(config_.assetsDir, error)) return false;
    return start(std::move(catalog), error);
}

bool GameServer::start(Catalog catalog, std::string& error) {
    if (http_) return error = "the server is already running", false;
    WorldOptions options{config_.worldFile, config_.assetsDir, config_.speed, config_.seedVillages,
                         config_.clock};
    world_ = World::open(options, std::move(catalog), error);
    if (!world_) return false;
    service_ = std::make_unique<GameService>(*world_);
    if (!listen(error)) {
        http_.reset();
        service_.reset();
        world_.reset();
        return false;
    }
    return true;
}

bool GameServer::listen(std::string& error) {
    if (!config_.tlsCert.empty() || !config_.tlsKey.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(config_.tlsCert.c_str(), config_.tlsKey.c_str());
        if (!tls->is_valid()) return error = "cannot load the TLS certificate or key", false;
        http_ = std::move(tls);
    } else {
        http_ = std::make_unique<httplib::Server>();
    }
    configure();
    if (config_.port == 0) {
        port_ = http_->bind_to_any_port(config_.bind);
    } else {
        port_ = http_->bind_to_port(config_.bind, config_.port) ? config_.port : -1;
    }
    if (port_ <= 0)
        return error = "cannot listen on " + config_.bind + ":" + std::to_string(config_.port), false;
    // cpp-httplib listens with a backlog of 5, too few for a burst of new
    // connections; listening again on the bound socket raises it.
    if (listenSocket_ >= 0) ::listen(listenSocket_, static_cast<int>(config_.listenBacklog));
    listenerDone_ = false;
    thread_ = std::thread([this] {
        http_->listen_after_bind();
        listenerDone_ = true;
    });
    // stop() only takes effect once the listener runs.
    while (!http_->is_running() && !listenerDone_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    serverLog(LogLevel::Info, "serving " + baseUrl());
    return true;
}

void GameServer::configure() {
    const ServerConfig& config = config_;
    http_->new_task_queue = [&config] {
        return new BoundedTaskQueue(config.threads, config.queuedConnections);
    };
    http_->set_read_timeout(config.readTimeout);
    http_->set_write_timeout(config.writeTimeout);
    http_->set_keep_alive_timeout(config.keepAliveTimeout.count());
    http_->set_keep_alive_max_count(config.keepAliveRequests);
    http_->set_payload_max_length(config.maxPayloadBytes);
    // Answers go out in two writes (head, body); without this the second
    // waits for the client's delayed acknowledgement.
    http_->set_tcp_nodelay(true);
    http_->set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listenSocket_ = socket;
    });
    http_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (withinLimits(request, config_, response)) {
            // The target as the request line carries it: httplib's decoded
            // path would let an encoded "/" split a name.
            Answer answer = service_->handle(request.target, request.get_header_value("Authorization"));
            response.status = answer.status;
            response.set_content(answer.body, answer.contentType.c_str());
        }
        return httplib::Server::HandlerResponse::Handled;
    });
}

void GameServer::stop() {
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
    http_.reset();
    service_.reset();
    world_.reset();
    listenSocket_ = -1;
}

bool GameServer::running() const { return http_ && http_->is_running(); }

std::string GameServer::baseUrl() const {
    bool tls = !config_.tlsCert.empty();
    std::string host = config_.bind == "0.0.0.0" ? "127.0.0.1" : config_.bind;
    if (host == "::") host = "::1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return std::string(tls ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

}  // namespace server
