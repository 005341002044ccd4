#include "server/HttpServer.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <exception>
#include <system_error>

#include "server/ServerLog.h"

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Out of descriptors or memory, accepting again at once would only spin;
// the peers wait in the listen backlog meanwhile.
constexpr auto kAcceptBackoff = std::chrono::milliseconds(50);

bool outOfResources(const error_code& error) {
    using boost::system::errc::errc_t;
    return error == errc_t::too_many_files_open || error == errc_t::too_many_files_open_in_system ||
           error == errc_t::no_buffer_space || error == errc_t::not_enough_memory;
}

}  // namespace

HttpServer::HttpServer(ServerConfig config, HttpHandler handler)
    : config_(std::move(config)), handler_(std::move(handler)) {}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::start(std::string& error) {
    if (running_) return error = "the server is already running", false;
    if (!loadTls(error)) return false;
    size_t ioThreads = std::max<size_t>(config_.ioThreads, 1);
    io_ = std::make_unique<asio::io_context>(static_cast<int>(ioThreads));
    if (!listen(error)) {
        acceptor_.reset();
        io_.reset();
        tls_.reset();
        return false;
    }
    connections_ =
        std::make_unique<HttpConnectionTable>(config_.maxConnections, config_.maxConnectionsPerAddress);
    size_t threads = config_.threads > 0 ? config_.threads : defaultWorkerThreads();
    workers_ = std::make_unique<HttpWorkerPool>(threads, config_.queuedRequests);
    sessions_ = std::make_unique<HttpSessionContext>(
        HttpSessionContext{config_, handler_, *connections_, *workers_, tls_.get()});
    retry_ = std::make_unique<asio::steady_timer>(acceptor_->get_executor());
    acceptTrouble_ = false;
    working_.emplace(io_->get_executor());
    accept();
    ioRunning_ = ioThreads;
    for (size_t index = 0; index < ioThreads; ++index) ioThreads_.emplace_back([this] { runIo(); });
    running_ = true;
    return true;
}

bool HttpServer::loadTls(std::string& error) {
    if (config_.tlsCert.empty() && config_.tlsKey.empty()) return true;
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    error_code failed;
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                             asio::ssl::context::no_tlsv1_1,
                         failed);
    if (!failed) context->use_certificate_chain_file(config_.tlsCert, failed);
    if (!failed) context->use_private_key_file(config_.tlsKey, asio::ssl::context::pem, failed);
    if (failed || SSL_CTX_check_private_key(context->native_handle()) != 1)
        return error = "cannot load the TLS certificate or key", false;
    tls_ = std::move(context);
    return true;
}

bool HttpServer::listen(std::string& error) {
    error = "cannot listen on " + config_.bind + ":" + std::to_string(config_.port);
    error_code failed;
    asio::ip::address address = asio::ip::make_address(config_.bind, failed);
    if (failed || config_.port < 0 || config_.port > 65535) return false;
    tcp::endpoint endpoint(address, static_cast<unsigned short>(config_.port));
    acceptor_ = std::make_unique<tcp::acceptor>(asio::make_strand(*io_));
    acceptor_->open(endpoint.protocol(), failed);
    if (!failed) acceptor_->set_option(asio::socket_base::reuse_address(true), failed);
    if (!failed) acceptor_->bind(endpoint, failed);
    if (!failed) acceptor_->listen(static_cast<int>(config_.listenBacklog), failed);
    if (!failed) port_ = acceptor_->local_endpoint(failed).port();
    if (failed) return false;
    error.clear();
    return true;
}

void HttpServer::accept() {
    // Each connection gets a strand of its own: its handlers never run at
    // once, while different connections run on both I/O threads.
    acceptor_->async_accept(asio::make_strand(*io_), [this](const error_code& error, tcp::socket socket) {
        onAccept(error, std::move(socket));
    });
}

void HttpServer::onAccept(const error_code& error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || !acceptor_->is_open()) return;
    if (error) {
        // Accept errors are the system's numbers. They are told through the
        // standard library's category: Boost's, called through its vtable
        // from this header-only build, trips the sanitizer's type check.
        if (!acceptTrouble_)
            serverLog(LogLevel::Error,
                      "accepting a connection failed: " + std::generic_category().message(error.value()));
        acceptTrouble_ = true;
        // A peer that gave up on its way in is no reason to wait.
        if (!outOfResources(error)) return accept();
        retry_->expires_after(kAcceptBackoff);
        retry_->async_wait([this](const error_code& cancelled) {
            if (!cancelled && acceptor_->is_open()) accept();
        });
        return;
    }
    acceptTrouble_ = false;
    if (tls_) {
        std::make_shared<HttpSession<TlsStream>>(*sessions_, std::move(socket))->start();
    } else {
        std::make_shared<HttpSession<PlainStream>>(*sessions_, std::move(socket))->start();
    }
    accept();
}

void HttpServer::runIo() {
    while (true) {
        try {
            io_->run();
            break;
        } catch (const std::exception& failure) {
            // One connection's failure (out of memory, most likely) must not
            // end the thread that serves all the others.
            serverLog(LogLevel::Error, std::string("the HTTP layer recovered from: ") + failure.what());
        }
    }
    std::lock_guard<std::mutex> lock(ioMutex_);
    --ioRunning_;
    ioDone_.notify_all();
}

void HttpServer::stop() {
    if (!running_) return;
    running_ = false;
    // From here on no connection is admitted, and every open one is asked to
    // close as soon as it has no request under way.
    std::vector<std::shared_ptr<HttpConnection>> open = connections_->stopAll();
    asio::post(acceptor_->get_executor(), [this] {
        error_code ignored;
        acceptor_->close(ignored);
        retry_->cancel();
    });
    for (const auto& connection : open) connection->stopSoon();
    open.clear();
    // Runs what is queued; the answers go out on the I/O threads, which end
    // by themselves once the last connection has closed.
    workers_->shutdown();
    working_.reset();
    awaitIoThreads();
    retry_.reset();
    acceptor_.reset();
    io_.reset();
    sessions_.reset();
    workers_.reset();
    connections_.reset();
    tls_.reset();
}

void HttpServer::awaitIoThreads() {
    // Every step of a closing connection has a deadline, so this wait ends;
    // the bound is there so that a fault of ours cannot hang stop().
    auto grace = std::max(config_.headerTimeout, config_.writeTimeout) + std::chrono::seconds(2);
    {
        std::unique_lock<std::mutex> lock(ioMutex_);
        if (!ioDone_.wait_for(lock, grace, [this] { return ioRunning_ == 0; })) io_->stop();
    }
    for (std::thread& thread : ioThreads_) thread.join();
    ioThreads_.clear();
}

}  // namespace server
