// The HTTP layer under peers that do not behave: slow and silent heads,
// crowds beyond the connection limits, heads the protocol does not serve,
// a full worker queue, and a stop while requests are under way.

#include <poll.h>
#include <sys/resource.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "server/HttpServer.h"

namespace server_tests {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every wait below is a guard against a hang, far beyond what the server
// needs, never a measure of its speed.
constexpr auto kGuard = 5s;

struct RawAnswer {
    int status = 0;
    std::string head;
    std::string body;
    bool has(std::string_view header) const { return head.find(header) != std::string::npos; }
    // Plain-text error bodies are one line.
    bool bodyIsALine() const { return !body.empty() && body.back() == '\n'; }
};

// A client socket that sends exactly the bytes it is given, from a chosen
// loopback address, and reads with a deadline.
class Peer {
  public:
    enum Connecting { Now, Later };

    explicit Peer(int port, const char* source = "127.0.0.1", Connecting when = Now) : port_(port) {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source, &local.sin_addr);
        bound_ = socket_ >= 0 && bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
        if (when == Now) connect();
    }
    Peer(int port, Connecting when) : Peer(port, "127.0.0.1", when) {}

    bool connect() {
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<uint16_t>(port_));
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        connected_ = bound_ && ::connect(socket_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
        return connected_;
    }
    ~Peer() { hangUp(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool connected() const { return connected_; }

    bool send(std::string_view bytes) {
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

    void hangUp() {
        if (socket_ >= 0) close(socket_);
        socket_ = -1;
    }

    // One answer with a Content-Length; status 0 when none came in time.
    RawAnswer readAnswer(std::chrono::milliseconds guard = kGuard) {
        auto deadline = Clock::now() + guard;
        size_t end = 0;
        while ((end = received_.find("\r\n\r\n")) == std::string::npos)
            if (!readSome(deadline)) return {};
        RawAnswer answer;
        answer.head = received_.substr(0, end + 2);
        size_t length = 0;
        size_t field = answer.head.find("Content-Length: ");
        if (field != std::string::npos) length = std::stoul(answer.head.substr(field + 16));
        while (received_.size() < end + 4 + length)
            if (!readSome(deadline)) return {};
        answer.body = received_.substr(end + 4, length);
        received_.erase(0, end + 4 + length);
        if (answer.head.rfind("HTTP/1.1 ", 0) == 0) answer.status = std::atoi(answer.head.c_str() + 9);
        return answer;
    }

    // Whether the server closed the connection within the guard, reading
    // and keeping whatever came before.
    bool closedWithin(std::chrono::milliseconds guard = kGuard) {
        auto deadline = Clock::now() + guard;
        while (Clock::now() < deadline) {
            if (!readSome(deadline)) return closed_;
        }
        return false;
    }

    bool closed() const { return closed_; }
    const std::string& received() const { return received_; }

  private:
    // False when nothing more can come: the deadline passed or the
    // connection closed.
    bool readSome(Clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || closed_) return false;
        pollfd ready{socket_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            closed_ = true;
            return false;
        }
        received_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    int port_ = 0;
    int socket_ = -1;
    bool bound_ = false;
    bool connected_ = false;
    bool closed_ = false;
    std::string received_;
};

const std::string kPlayersRequest = "GET /game/players HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

class HttpLayerTest : public ServerFixture {
  protected:
    void restart(const server::ServerConfig& changed) {
        stop();
        start(changed);
    }
    int port() const { return server_->port(); }
};

// Each slow connection would hold a worker thread for as long as it
// dribbles if reading a head took one.
TEST_F(HttpLayerTest, SlowHeadsHoldNoThread) {
    server::ServerConfig config = this->config();
    config.threads = 2;
    config.headerTimeout = 30s;  // the slow heads outlast the test
    restart(config);
    std::vector<std::unique_ptr<Peer>> slow;
    for (int index = 0; index < 32; ++index) {
        slow.push_back(std::make_unique<Peer>(port()));
        ASSERT_TRUE(slow.back()->send("GET /game/players HTTP/1.1\r\nHost: 127.0."));
    }
    auto asked = Clock::now();
    Reply reply = get("game/players");
    EXPECT_EQ(reply.status, 200);
    EXPECT_LT(Clock::now() - asked, kGuard);
}

TEST_F(HttpLayerTest, HeadsThatDoNotArriveInTimeAreClosed) {
    server::ServerConfig config = this->config();
    config.headerTimeout = 300ms;
    config.keepAliveTimeout = 1s;
    restart(config);
    enum class Way { Dribbles, SaysNothing, IdlesAfterAnAnswer };
    const struct {
        Way way;
        const char* note;
    } cases[] = {
        {Way::Dribbles, "a byte every 50 ms never completes the head"},
        {Way::SaysNothing, "the first head's deadline counts from the accept"},
        {Way::IdlesAfterAnAnswer, "a kept-alive connection idles at most the keep-alive time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        Peer peer(port());
        ASSERT_TRUE(peer.connected());
        bool closed = false;
        if (c.way == Way::Dribbles) {
            const std::string head = "GET /game/players HTTP/1.1\r\nX-Slow: " + std::string(400, 'a');
            for (size_t sent = 0; sent < head.size() && !closed; ++sent) {
                peer.send(head.substr(sent, 1));
                closed = peer.closedWithin(50ms);
            }
        } else {
            if (c.way == Way::IdlesAfterAnAnswer) {
                ASSERT_TRUE(peer.send(kPlayersRequest));
                EXPECT_EQ(peer.readAnswer().status, 200);
            }
            closed = peer.closedWithin(kGuard);
        }
        EXPECT_TRUE(closed);
        EXPECT_EQ(peer.received().find("HTTP/1.1"), std::string::npos) << peer.received();
    }
}

// A connection beyond a limit is told so and closed, and its place is free
// again once another connection has gone.
TEST_F(HttpLayerTest, ConnectionsBeyondALimitAreAnswered503AndClosed) {
    const struct {
        size_t total;
        size_t perAddress;
        bool otherAddressServed;
        const char* note;
    } cases[] = {
        {1000, 4, true, "the limit per address leaves other addresses alone"},
        {4, 1000, false, "the total limit counts every address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        server::ServerConfig config = this->config();
        config.maxConnections = c.total;
        config.maxConnectionsPerAddress = c.perAddress;
        config.keepAliveTimeout = 60s;
        restart(config);
        std::vector<std::unique_ptr<Peer>> held;
        for (int index = 0; index < 4; ++index) {
            held.push_back(std::make_unique<Peer>(port()));
            ASSERT_TRUE(held.back()->send(kPlayersRequest));
            ASSERT_EQ(held.back()->readAnswer().status, 200);
        }
        Peer beyond(port());
        ASSERT_TRUE(beyond.connected());
        beyond.send(kPlayersRequest);
        RawAnswer refused = beyond.readAnswer();
        EXPECT_EQ(refused.status, 503);
        EXPECT_TRUE(refused.has("Connection: close"));
        EXPECT_TRUE(refused.bodyIsALine());
        EXPECT_TRUE(beyond.closedWithin());

        Peer elsewhere(port(), "127.0.0.2");
        elsewhere.send(kPlayersRequest);
        EXPECT_EQ(elsewhere.readAnswer().status, c.otherAddressServed ? 200 : 503);
        elsewhere.hangUp();

        // The server notices the hang-up on its own time: try until it has.
        held.front()->hangUp();
        int status = 0;
        for (auto deadline = Clock::now() + kGuard; status != 200 && Clock::now() < deadline;) {
            Peer again(port());
            again.send(kPlayersRequest);
            status = again.readAnswer().status;
            if (status != 200) std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(status, 200);
    }
}

// Heads outside the protocol, sent raw. Two of them are beyond the raw head
// limit, where the status comes from the bytes still unread.
TEST_F(HttpLayerTest, HeadsOutsideTheProtocolGetTheirStatus) {
    std::string manyHeaders;
    for (int index = 0; index < 400; ++index)
        manyHeaders += "X-Filler-" + std::to_string(index) + ": " + std::string(100, 'x') + "\r\n";
    const struct {
        std::string request;
        int status;
        const char* header;  // one the answer must carry, or ""
        bool closes;
        const char* note;
    } cases[] = {
        {"GET /" + std::string(100000, 'a') + " HTTP/1.1\r\n\r\n", 414, "", true,
         "a request line longer than the whole head limit"},
        {"GET /" + std::string(600, 'a') + " HTTP/1.1\r\n" + manyHeaders + "\r\n", 431, "", true,
         "a fair target read late behind 40 KB of headers"},
        {"GET /game/players HTTP/1.1\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", 431, "", false,
         "one header line over the header bytes"},
        {"DELETE /game/players HTTP/1.1\r\n\r\n", 405, "Allow: GET", false, "another method"},
        {"GET /game/players HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 413, "Connection: close", true,
         "a body is refused unread"},
        {"POST /game/players HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 405,
         "Connection: close", true, "a chunked body too"},
        {"GET /game/players HTTP/1.1\r\nBad Header\r\n\r\n", 400, "Connection: close", true, "a broken head"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        Peer peer(port());
        ASSERT_TRUE(peer.connected());
        peer.send(c.request);
        RawAnswer answer = peer.readAnswer();
        EXPECT_EQ(answer.status, c.status);
        EXPECT_TRUE(answer.has("Content-Type: text/plain"));
        EXPECT_TRUE(answer.has(c.header)) << answer.head;
        EXPECT_TRUE(answer.bodyIsALine()) << answer.body;
        if (c.closes) {
            EXPECT_TRUE(peer.closedWithin());
        } else {
            ASSERT_TRUE(peer.send(kPlayersRequest));
            EXPECT_EQ(peer.readAnswer().status, 200);
        }
    }
}

TEST_F(HttpLayerTest, KeepAliveFollowsTheRequest) {
    server::ServerConfig config = this->config();
    config.keepAliveRequests = 3;
    restart(config);
    const std::string closing = "GET /game/players HTTP/1.1\r\nConnection: close\r\n\r\n";
    const std::string old = "GET /game/players HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    const struct {
        std::string requests;
        int answers;
        bool closes;
        const char* note;
    } cases[] = {
        {kPlayersRequest + kPlayersRequest, 2, false,
         "HTTP/1.1 keeps the connection, also for requests sent together"},
        {closing, 1, true, "Connection: close is honoured"},
        {old, 1, true, "HTTP/1.0 closes"},
        {kPlayersRequest + kPlayersRequest + kPlayersRequest, 3, true, "the third request is the last"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        Peer peer(port());
        ASSERT_TRUE(peer.send(c.requests));
        for (int index = 0; index < c.answers; ++index) {
            RawAnswer answer = peer.readAnswer();
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(answer.has("Connection: close"), c.closes && index + 1 == c.answers);
        }
        EXPECT_EQ(peer.closedWithin(c.closes ? kGuard : 200ms), c.closes);
    }
}

// The listener on its own, with a handler the test controls.
class HttpServerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        release();
        if (http_) http_->stop();
    }

    void start(server::ServerConfig config = {}) {
        http_ = std::make_unique<server::HttpServer>(config, [this](const server::HttpRequest& request) {
            std::string_view target = request.target, authorization = request.authorization;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.emplace_back(target, authorization);
            }
            ++entered_;
            if (target == "/wait") gate_.wait();
            if (authorization.empty()) return server::Answer::error(401, "who are you");
            return server::Answer::json("{}");
        });
        std::string error;
        ASSERT_TRUE(http_->start(error)) << error;
    }

    void awaitEntered(int count) {
        for (auto deadline = Clock::now() + kGuard; entered_ < count && Clock::now() < deadline;)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(entered_.load(), count);
    }

    void release() {
        if (!released_) opened_.set_value();
        released_ = true;
    }

    int port() const { return http_->port(); }

    std::promise<void> opened_;
    std::shared_future<void> gate_ = opened_.get_future().share();
    bool released_ = false;
    std::atomic<int> entered_{0};
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> seen_;
    std::unique_ptr<server::HttpServer> http_;
};

TEST_F(HttpServerTest, TheRawTargetAndTheAuthorizationReachTheHandler) {
    start();
    Peer peer(port());
    peer.send("GET //a/./b/../%2F?x HTTP/1.1\r\nAuthorization: Bearer abc def\r\n\r\n");
    EXPECT_EQ(peer.readAnswer().status, 200);
    peer.send(kPlayersRequest);
    RawAnswer refused = peer.readAnswer();
    EXPECT_EQ(refused.status, 401);
    EXPECT_TRUE(refused.has("WWW-Authenticate: Bearer\r\n")) << refused.head;
    std::lock_guard<std::mutex> lock(mutex_);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].first, "//a/./b/../%2F?x");
    EXPECT_EQ(seen_[0].second, "Bearer abc def");
    EXPECT_EQ(seen_[1].first, "/game/players");
    EXPECT_EQ(seen_[1].second, "");
}

// A handler of the whole request sees If-None-Match (several fields as one
// list); its 304 goes out with the ETag and nothing that speaks of a body,
// and the connection serves on. A 200 carries the handler's ETag too.
TEST(HttpValidatorTest, IfNoneMatchReachesTheHandlerAndA304GoesBackWithoutABody) {
    std::mutex mutex;
    std::vector<std::string> seen;
    server::HttpServer http({}, [&](const server::HttpRequest& request) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            seen.emplace_back(request.ifNoneMatch);
        }
        if (request.ifNoneMatch.find("\"v1\"") != std::string_view::npos)
            return server::Answer::notModified("\"v1\"");
        return server::Answer::json("{\"state\":1}").with("ETag", "\"v1\"");
    });
    std::string error;
    ASSERT_TRUE(http.start(error)) << error;
    Peer peer(http.port());
    peer.send("GET /game/player/2 HTTP/1.1\r\nIf-None-Match: \"v0\"\r\nIf-None-Match: W/\"v1\"\r\n\r\n");
    RawAnswer unchanged = peer.readAnswer();
    EXPECT_EQ(unchanged.status, 304) << unchanged.head;
    EXPECT_TRUE(unchanged.has("\r\nETag: \"v1\"\r\n")) << unchanged.head;
    EXPECT_FALSE(unchanged.has("Content-Length")) << unchanged.head;
    EXPECT_FALSE(unchanged.has("Content-Type")) << unchanged.head;
    EXPECT_FALSE(unchanged.has("Connection: close")) << unchanged.head;
    peer.send("GET /game/player/2 HTTP/1.1\r\n\r\n");
    RawAnswer full = peer.readAnswer();
    EXPECT_EQ(full.status, 200) << full.head;
    EXPECT_TRUE(full.has("\r\nETag: \"v1\"\r\n")) << full.head;
    EXPECT_EQ(full.body, "{\"state\":1}");
    http.stop();
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(seen, (std::vector<std::string>{"\"v0\", W/\"v1\"", ""}));
}

// One worker and room for one waiting request: of two more, one waits and
// one is answered busy at once, and the server serves again afterwards.
TEST_F(HttpServerTest, AFullQueueIsAnsweredBusyAtOnce) {
    server::ServerConfig config;
    config.threads = 1;
    config.queuedRequests = 1;
    start(config);
    const std::string waiting = "GET /wait HTTP/1.1\r\nAuthorization: x\r\n\r\n";
    Peer running(port());
    running.send(waiting);
    awaitEntered(1);
    Peer second(port());
    Peer third(port());
    second.send(waiting);
    third.send(waiting);
    RawAnswer first = third.readAnswer(1s);
    RawAnswer other = second.readAnswer(first.status ? 300ms : 1s);
    EXPECT_EQ(first.status + other.status, 503) << "exactly one is answered before the worker is free";
    RawAnswer busy = first.status ? first : other;
    EXPECT_EQ(busy.body, "the server is busy\n");
    release();
    EXPECT_EQ(running.readAnswer().status, 200);
    Peer& queued = first.status ? second : third;
    EXPECT_EQ(queued.readAnswer().status, 200);
}

// stop() closes idle and half-sent connections at once, answers the request
// under way, and does so again and again in one process.
TEST_F(HttpServerTest, StopAnswersWhatIsUnderWayAndClosesTheRest) {
    server::ServerConfig patient;
    patient.headerTimeout = 60s;  // only stop() can close the quiet ones in time
    start(patient);
    Peer idle(port());
    Peer slow(port());
    slow.send("GET /game/play");
    Peer working(port());
    working.send("GET /wait HTTP/1.1\r\nAuthorization: x\r\n\r\n");
    awaitEntered(1);
    auto stopped = std::async(std::launch::async, [this] { http_->stop(); });
    EXPECT_TRUE(idle.closedWithin());
    EXPECT_TRUE(slow.closedWithin());
    release();
    RawAnswer answer = working.readAnswer();
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.has("Connection: close"));
    EXPECT_EQ(stopped.wait_for(kGuard), std::future_status::ready);
    EXPECT_FALSE(http_->running());

    for (int round = 0; round < 50; ++round) {
        server::HttpServer again({}, [](const server::HttpRequest&) { return server::Answer::json("{}"); });
        std::string error;
        ASSERT_TRUE(again.start(error)) << error;
        Peer quiet(again.port());
        Peer halfway(again.port());
        halfway.send("GET / HTTP/1.1\r\n");
        auto asked = Clock::now();
        again.stop();
        ASSERT_LT(Clock::now() - asked, kGuard);
    }
}

// Out of descriptors, accepting fails for a while; the peers wait in the
// backlog and are all served once descriptors are free again.
TEST_F(HttpServerTest, RunningOutOfDescriptorsDoesNotEndAccepting) {
    start();
    std::vector<std::unique_ptr<Peer>> crowd;
    for (int index = 0; index < 8; ++index) crowd.push_back(std::make_unique<Peer>(port(), Peer::Later));
    // The lowest free descriptor becomes the limit: the next one to be
    // opened, the server's next accepted socket, is one too many.
    int lowest = dup(2);
    close(lowest);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    for (auto& peer : crowd) {
        EXPECT_TRUE(peer->connect());
        peer->send("GET /x HTTP/1.1\r\nAuthorization: x\r\n\r\n");
    }
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    for (auto& peer : crowd) EXPECT_EQ(peer->readAnswer().status, 200);
}

}  // namespace
}  // namespace server_tests
