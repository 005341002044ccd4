#pragma once
// The game server's HTTP and HTTPS listener. One io_context, run by a
// couple of I/O threads, accepts, reads and writes every connection
// asynchronously (see HttpSession.h); only the game's own work runs on the
// worker pool. Slow or idle peers therefore cost a socket each, never a
// thread, and the connection table caps how many sockets that is.

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/HttpConnectionTable.h"
#include "server/HttpSession.h"
#include "server/HttpWorkerPool.h"
#include "server/ServerConfig.h"

namespace server {

class HttpServer {
  public:
    HttpServer(ServerConfig config, HttpHandler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Loads the TLS files if the configuration names them, binds, listens
    // and starts the threads; false with a reason when a step fails.
    bool start(std::string& error);
    // Stops accepting, closes idle connections, answers the requests under
    // way and ends the threads.
    void stop();

    bool running() const { return running_; }
    int port() const { return port_; }

  private:
    bool loadTls(std::string& error);
    bool listen(std::string& error);
    void accept();
    void onAccept(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);
    void runIo();
    void awaitIoThreads();

    ServerConfig config_;
    HttpHandler handler_;
    std::unique_ptr<HttpConnectionTable> connections_;
    std::unique_ptr<HttpWorkerPool> workers_;
    std::unique_ptr<boost::asio::ssl::context> tls_;
    std::unique_ptr<HttpSessionContext> sessions_;
    std::unique_ptr<boost::asio::io_context> io_;
    // Keeps the I/O threads running while no socket has an operation
    // pending: a request on a worker still has its answer to write.
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> working_;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::unique_ptr<boost::asio::steady_timer> retry_;
    std::vector<std::thread> ioThreads_;
    std::mutex ioMutex_;
    std::condition_variable ioDone_;
    size_t ioRunning_ = 0;
    std::atomic<bool> running_{false};
    bool acceptTrouble_ = false;  // an accept error was logged since the last good accept
    int port_ = 0;
};

}  // namespace server
