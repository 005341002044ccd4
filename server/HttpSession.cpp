#include "server/HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <exception>
#include <limits>
#include <type_traits>

#include "server/ServerLog.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using beast::error_code;

namespace {

// A closing connection waits this long, and reads at most this much, for
// the peer to hang up after its last answer: closing a socket with unread
// bytes resets it, and a reset can destroy the answer before it is read.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr size_t kLingerBytes = 64 * 1024;
constexpr size_t kReadChunk = 512;
// Room in a head beyond the target and the header lines: the method, the
// version and the line ends.
constexpr size_t kRequestLineRoom = 512;

template <class Stream>
constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

template <class Stream>
Stream openStream(tcp::socket socket, asio::ssl::context* tls) {
    if constexpr (kTls<Stream>) {
        return Stream(std::move(socket), *tls);
    } else {
        return Stream(std::move(socket));
    }
}

// Beast's own limit on the raw head, set so that every head within our
// limits is read in full and checked by refusal() below.
uint32_t headLimit(const ServerConfig& config) {
    size_t limit = config.maxTargetBytes + config.maxHeaderBytes + kRequestLineRoom;
    return static_cast<uint32_t>(std::min<size_t>(limit, std::numeric_limits<uint32_t>::max()));
}

Answer tooLong() { return Answer::error(414, "request target too long"); }
Answer tooLarge() { return Answer::error(431, "request headers too large"); }

// The answer to a head that outgrew Beast's limit. The parser only reads
// the request line early when it is short, so a long one is measured in
// the bytes still buffered: 414 when its target is what is too long.
Answer oversized(std::string_view parsedTarget, std::string_view buffered, size_t maxTarget) {
    std::string_view target = parsedTarget;
    if (target.empty()) {
        size_t end = buffered.find("\r\n");
        if (end == std::string_view::npos) return tooLong();  // the request line alone fills the limit
        std::string_view line = buffered.substr(0, end);
        size_t first = line.find(' ');
        size_t last = line.rfind(' ');
        target = first == std::string_view::npos || first == last ? line
                                                                  : line.substr(first + 1, last - first - 1);
    }
    return target.size() > maxTarget ? tooLong() : tooLarge();
}

// The answer to a head read in full that the protocol does not serve.
std::optional<Answer> refusal(const http::request<http::empty_body>& request, bool hasBody,
                              const ServerConfig& config) {
    size_t count = 0;
    size_t bytes = 0;
    for (const auto& field : request) {
        ++count;
        bytes += field.name_string().size() + field.value().size() + 4;
    }
    if (request.target().size() > config.maxTargetBytes) return tooLong();
    if (count > config.maxHeaderCount || bytes > config.maxHeaderBytes) return tooLarge();
    if (request.method() != http::verb::get) return Answer::error(405, "only GET is served");
    if (hasBody) return Answer::error(413, "requests carry no body");
    return std::nullopt;
}

// Every value of a header that may come in several fields, joined into one
// comma-separated list as HTTP reads them; "" when there is none.
std::string joinedValues(const http::request<http::empty_body>& request, http::field name) {
    std::string joined;
    for (auto [field, end] = request.equal_range(name); field != end; ++field) {
        if (!joined.empty()) joined += ", ";
        joined.append(field->value().data(), field->value().size());
    }
    return joined;
}

// A head the parser could not read is answered 400; a peer that hung up
// or ran out of time is not answered at all.
bool isMalformed(const error_code& error) {
    if (error.category() != http::make_error_code(http::error::bad_method).category()) return false;
    return error != http::error::end_of_stream && error != http::error::partial_message &&
           error != http::error::short_read;
}

}  // namespace

template <class Stream>
HttpSession<Stream>::HttpSession(HttpSessionContext& context, tcp::socket socket)
    : context_(context),
      executor_(socket.get_executor()),
      stream_(openStream<Stream>(std::move(socket), context.tls)),
      buffer_(headLimit(context.config) + kReadChunk) {}

template <class Stream>
HttpSession<Stream>::~HttpSession() {
    if (ticket_) context_.connections.release(ticket_);
}

template <class Stream>
void HttpSession<Stream>::start() {
    asio::dispatch(executor_, [self = this->shared_from_this()] { self->open(); });
}

template <class Stream>
void HttpSession<Stream>::stopSoon() {
    asio::post(executor_, [self = this->shared_from_this()] {
        // A request under way is answered first; onWritten() then closes.
        Phase phase = self->phase_;
        if (phase == Phase::Opening || phase == Phase::Idle || phase == Phase::Reading) self->closeNow();
    });
}

template <class Stream>
void HttpSession<Stream>::open() {
    auto& lowest = beast::get_lowest_layer(stream_);
    error_code error;
    tcp::endpoint remote = lowest.socket().remote_endpoint(error);
    if (error) return closeNow();
    HttpConnectionTable::Admission admission =
        context_.connections.admit(remote.address(), this->weak_from_this());
    ticket_ = admission.ticket;
    if (admission.verdict == HttpConnectionTable::Verdict::Stopping) return closeNow();
    admitted_ = admission.verdict == HttpConnectionTable::Verdict::Admitted;
    // A short answer must not wait for the peer to acknowledge the one
    // before it (Nagle's algorithm against delayed acknowledgements).
    lowest.socket().set_option(tcp::no_delay(true), error);
    // The first head, and the TLS handshake before it, count from here.
    lowest.expires_after(context_.config.headerTimeout);
    if constexpr (kTls<Stream>) {
        stream_.async_handshake(asio::ssl::stream_base::server,
                                [self = this->shared_from_this()](error_code failed) {
                                    if (self->phase_ == Phase::Closed) return;
                                    if (failed) return self->closeNow();
                                    self->afterHandshake();
                                });
    } else {
        afterHandshake();
    }
}

template <class Stream>
void HttpSession<Stream>::afterHandshake() {
    if (admitted_) return readHead();
    keepAlive_ = false;
    answer(Answer::error(503, "too many connections"));
}

template <class Stream>
void HttpSession<Stream>::awaitRequest() {
    if (context_.connections.stopping()) return closeNow();
    auto& lowest = beast::get_lowest_layer(stream_);
    if (buffer_.size() > 0) {
        // The next request came along with the last one.
        lowest.expires_after(context_.config.headerTimeout);
        return readHead();
    }
    // Idle until the first byte of the next request, then its head has the
    // header deadline from that byte on.
    phase_ = Phase::Idle;
    lowest.expires_after(context_.config.keepAliveTimeout);
    stream_.async_read_some(
        buffer_.prepare(kReadChunk), [self = this->shared_from_this()](error_code error, size_t got) {
            if (self->phase_ == Phase::Closed) return;
            if (error) return self->closeNow();
            self->buffer_.commit(got);
            beast::get_lowest_layer(self->stream_).expires_after(self->context_.config.headerTimeout);
            self->readHead();
        });
}

template <class Stream>
void HttpSession<Stream>::readHead() {
    phase_ = Phase::Reading;
    parser_.emplace();
    parser_->header_limit(headLimit(context_.config));
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](error_code error, size_t) { self->onHead(error); });
}

template <class Stream>
void HttpSession<Stream>::onHead(error_code error) {
    if (phase_ == Phase::Closed) return;
    const ServerConfig& config = context_.config;
    if (error == http::error::header_limit || error == http::error::buffer_overflow) {
        // The rest of this head is never read, so the connection ends here.
        keepAlive_ = false;
        auto data = buffer_.cdata();
        std::string_view buffered(static_cast<const char*>(data.data()), data.size());
        std::string_view target(parser_->get().target().data(), parser_->get().target().size());
        return answer(oversized(target, buffered, config.maxTargetBytes));
    }
    if (error) {
        keepAlive_ = false;
        if (isMalformed(error)) return answer(Answer::error(400, "malformed request"));
        return closeNow();
    }
    ++requests_;
    const auto& request = parser_->get();
    bool hasBody = !parser_->is_done();
    keepAlive_ = request.version() >= 11 && request.keep_alive() && !hasBody &&
                 requests_ < config.keepAliveRequests && config.keepAliveTimeout.count() > 0;
    if (std::optional<Answer> refused = refusal(request, hasBody, config)) return answer(std::move(*refused));
    Held held;
    held.target.assign(request.target().data(), request.target().size());
    auto authorization = request.find(http::field::authorization);
    if (authorization != request.end())
        held.authorization.assign(authorization->value().data(), authorization->value().size());
    held.ifNoneMatch = joinedValues(request, http::field::if_none_match);
    parser_.reset();
    dispatch(std::move(held));
}

template <class Stream>
void HttpSession<Stream>::dispatch(Held request) {
    phase_ = Phase::Working;
    auto job = [self = this->shared_from_this(), request = std::move(request)] {
        Answer made;
        try {
            made = self->context_.handler(
                HttpRequest{request.target, request.authorization, request.ifNoneMatch});
        } catch (const std::exception& failure) {
            // Neither the target nor the header goes into the log: either
            // may carry a player's secret.
            serverLog(LogLevel::Error, std::string("a request failed: ") + failure.what());
            made = Answer::error(500, "internal error");
        }
        asio::post(self->executor_,
                   [self, made = std::move(made)]() mutable { self->answer(std::move(made)); });
    };
    if (!context_.workers.tryPost(std::move(job))) answer(Answer::error(503, "the server is busy"));
}

template <class Stream>
void HttpSession<Stream>::answer(Answer made) {
    if (phase_ == Phase::Closed) return;
    if (context_.connections.stopping()) keepAlive_ = false;
    phase_ = Phase::Writing;
    Response& response = response_.emplace();
    response.version(11);
    response.result(made.status >= 100 && made.status <= 999 ? static_cast<unsigned>(made.status) : 500u);
    if (!made.contentType.empty()) response.set(http::field::content_type, made.contentType);
    if (made.status == 401) response.set(http::field::www_authenticate, "Bearer");
    if (made.status == 405) response.set(http::field::allow, "GET");
    for (const auto& [name, value] : made.headers) response.set(name, value);
    response.keep_alive(keepAlive_);
    // A 304 has no body, and no Content-Length either: that would give the
    // length of the representation it stands for.
    if (response.result() != http::status::not_modified) {
        response.body() = std::move(made.body);
        response.prepare_payload();
    }
    beast::get_lowest_layer(stream_).expires_after(context_.config.writeTimeout);
    http::async_write(stream_, response, [self = this->shared_from_this()](error_code error, size_t) {
        self->onWritten(error);
    });
}

template <class Stream>
void HttpSession<Stream>::onWritten(error_code error) {
    if (phase_ == Phase::Closed) return;
    response_.reset();
    if (error) return closeNow();
    if (keepAlive_ && !context_.connections.stopping()) return awaitRequest();
    finish();
}

template <class Stream>
void HttpSession<Stream>::finish() {
    phase_ = Phase::Closing;
    auto& lowest = beast::get_lowest_layer(stream_);
    if constexpr (kTls<Stream>) {
        // A stopping server does not wait for the peer's close_notify; the
        // answer's length already tells where it ends.
        if (context_.connections.stopping()) return closeNow();
        lowest.expires_after(kLingerTime);
        stream_.async_shutdown([self = this->shared_from_this()](error_code) { self->closeNow(); });
    } else {
        error_code ignored;
        lowest.socket().shutdown(tcp::socket::shutdown_send, ignored);
        if (context_.connections.stopping()) return closeNow();
        lowest.expires_after(kLingerTime);
        buffer_.consume(buffer_.size());
        drain();
    }
}

template <class Stream>
void HttpSession<Stream>::drain() {
    stream_.async_read_some(buffer_.prepare(kReadChunk),
                            [self = this->shared_from_this()](error_code error, size_t got) {
                                if (self->phase_ == Phase::Closed) return;
                                self->drained_ += got;
                                if (error || self->drained_ > kLingerBytes) return self->closeNow();
                                self->drain();
                            });
}

template <class Stream>
void HttpSession<Stream>::closeNow() {
    phase_ = Phase::Closed;
    beast::get_lowest_layer(stream_).close();
}

template class HttpSession<PlainStream>;
template class HttpSession<TlsStream>;

}  // namespace server
