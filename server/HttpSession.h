#pragma once
// One connection of the HTTP layer, over plain TCP or TLS. Everything it
// does is asynchronous on its own strand, so a connection that idles or
// sends its request a byte at a time holds no thread: it holds a socket, a
// small buffer and a deadline.
//
// The life of a connection:
//   open      listed in the connection table; beyond a limit it is
//             answered 503 and closed (after the TLS handshake, if any)
//   head      read within the header deadline, checked against the limits
//             (414, 431, 405, 413 and 400 are answered here)
//   work      the game's answer is made on a worker thread and posted back
//   answer    written within the write deadline
//   then      the next request (kept alive, waiting at most the keep-alive
//             time for its first byte), or a graceful close

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "server/HttpConnectionTable.h"
#include "server/HttpWorkerPool.h"
#include "server/Router.h"
#include "server/ServerConfig.h"

namespace server {

// What a GET hands on to the game: the raw target and the values of the
// request headers the game reads, each "" when the request had none
// (several If-None-Match fields come joined into one list, as HTTP reads
// them).
struct HttpRequest {
    std::string_view target;
    std::string_view authorization;
    std::string_view ifNoneMatch;
};

// Makes the answer to a GET. Runs on a worker thread.
using HttpHandler = std::function<Answer(const HttpRequest& request)>;

// What every connection shares with the listener that accepted it. The
// listener outlives all of its connections.
struct HttpSessionContext {
    const ServerConfig& config;
    const HttpHandler& handler;
    HttpConnectionTable& connections;
    HttpWorkerPool& workers;
    boost::asio::ssl::context* tls;  // null for plain HTTP
};

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

template <class Stream>
class HttpSession : public HttpConnection, public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    // `socket` is accepted on a strand of its own, which becomes the
    // connection's.
    HttpSession(HttpSessionContext& context, boost::asio::ip::tcp::socket socket);
    ~HttpSession() override;

    void start();
    void stopSoon() override;

  private:
    enum class Phase { Opening, Idle, Reading, Working, Writing, Closing, Closed };
    using Parser = boost::beast::http::request_parser<boost::beast::http::empty_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    void open();
    void afterHandshake();
    void awaitRequest();
    void readHead();
    void onHead(boost::beast::error_code error);
    // The target and the header values the game reads, kept until the
    // worker is done with them.
    struct Held {
        std::string target;
        std::string authorization;
        std::string ifNoneMatch;
    };

    void dispatch(Held request);
    void answer(Answer answer);
    void onWritten(boost::beast::error_code error);
    void finish();
    void drain();
    void closeNow();

    HttpSessionContext& context_;
    const boost::asio::any_io_executor executor_;
    Stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::optional<Response> response_;
    Phase phase_ = Phase::Opening;
    uint64_t ticket_ = 0;
    bool admitted_ = false;
    bool keepAlive_ = false;
    size_t requests_ = 0;
    size_t drained_ = 0;
};

extern template class HttpSession<PlainStream>;
extern template class HttpSession<TlsStream>;

}  // namespace server
