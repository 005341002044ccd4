/*
 * Runs the HTTP client against a real server on the loopback interface, with the test's own thread
 * standing in for the frame loop. A request starts with get(), its completion is posted to
 * MainQueue, and the callback runs when the test drains that queue; fetch() and drainUntil() turn
 * this into a blocking call. Each route of the fixture provokes one behaviour, and the handlers
 * leave what they saw in members that tests read from the other thread. The queue is shared by the
 * whole process, so fixture tests drain it when they finish.
 */
#include "engine/HttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/MainQueue.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

using engine::HttpClient;
using engine::HttpResponse;
using engine::MainQueue;
using testing_support::LoopbackServer;

namespace {

using namespace std::chrono_literals;

// How long a test waits for callbacks before it gives up. Only a broken
// client ever gets near it.
constexpr auto kPatience = 10s;

// Drains the main queue, as the frame loop would, until `done` holds.
bool drainUntil(const std::function<bool()>& done) {
    // The monotonic clock keeps the deadline right even if the system time is changed during the
    // run.
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The condition is checked before the clock, so one that came true in the last drain still
    // counts although the deadline has passed. A condition that holds from the start returns
    // without draining anything.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Callbacks run inside this call, on the test's thread, which is why Outcome needs no
        // lock.
        MainQueue::instance().drain();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// What a callback saw. Shared with the callback so that a late call, after a
// failed test has moved on, still writes to live memory.
struct Outcome {
    // A count and not a flag, so that a callback run twice shows up as 2.
    int calls = 0;
    HttpResponse response;
};

// The returned callback holds its own share of the outcome, so the outcome lives as long as any
// copy of the callback does. Requests given the same outcome add up their calls and keep just the
// latest response.
HttpClient::Callback record(const std::shared_ptr<Outcome>& outcome) {
    return [outcome](const HttpResponse& response) {
        ++outcome->calls;
        outcome->response = response;
    };
}

// Sends one GET and waits for its single answer.
HttpResponse fetch(HttpClient& client, const std::string& url, HttpClient::Headers headers = {}) {
    auto outcome = std::make_shared<Outcome>();
    client.get(url, std::move(headers), record(outcome));
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that has a result. After a time-out the caller gets a default response.
    EXPECT_TRUE(drainUntil([&] { return outcome->calls > 0; })) << "no answer for " << url;
    // One more drain gives a repeated callback the chance to run before the count is checked.
    MainQueue::instance().drain();
    EXPECT_EQ(outcome->calls, 1) << url;
    return outcome->response;
}

// Looks for a fragment, so a test pins the telling words of an error and not its full wording.
testing::AssertionResult hasText(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) return testing::AssertionSuccess();
    return testing::AssertionFailure() << '"' << text << "\" lacks \"" << part << '"';
}

// The 5 second total is shorter than the 10 seconds of kPatience, so a stuck request comes back as
// an error response before drainUntil() gives up on it.
HttpClient::Options quickOptions() {
    HttpClient::Options options;
    options.connectTimeoutMs = 2000;
    options.totalTimeoutMs = 5000;
    return options;
}

// Both the number of requests the test sends and the number the gate waits for. With fewer
// requests than the gate expects, the handlers would time out and answer "alone".
constexpr int kParallel = 6;

// Every test gets a new server and a new client_, so options set or a shutdown made in one test do
// not reach the next.
class HttpClientTest : public testing::Test {
  protected:
    void SetUp() override {
        server_.get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello, village", "text/plain");
        });
        server_.get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        // The target is a local file: if the client followed it, the file's text would turn up in
        // the body, where the redirect test looks for it.
        server_.get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server_.get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the pause, so a test can wait until its requests are really inside
            // the handler.
            ++slowArrived_;
            server_.pause(kPatience);
            // Set after the pause, so while it is false no handler has got as far as answering.
            slowAnswered_ = true;
            res.set_content("late", "text/plain");
        });
        // The whole body is known here, so its length is declared ahead of it.
        server_.get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        // No length is declared on this route, so the client can learn the size only by counting
        // what arrives.
        server_.get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            size_t size = std::stoul(req.matches[1]);
            res.set_chunked_content_provider(
                "application/octet-stream", [size](size_t offset, httplib::DataSink& sink) {
                    // At most 64 KiB a call, starting at what has been sent so far. A size of 16
                    // MiB + 1 takes 256 full chunks and a last one of a single byte.
                    std::string chunk(std::min<size_t>(size - offset, 64 * 1024), 'x');
                    // Writing fails once the client has hung up, which is expected when the body
                    // passes its limit; returning false ends the transfer.
                    if (!chunk.empty() && !sink.write(chunk.data(), chunk.size())) return false;
                    if (offset + chunk.size() == size) sink.done();
                    return true;
                });
        });
        // The credentials and the one header a smuggling line would add.
        server_.get("/headers", [this](const httplib::Request& req, httplib::Response& res) {
            // Lets a test tell a request stopped before sending from one the server received.
            ++headersArrived_;
            // A header that is absent reads as an empty string, so a request with neither gives
            // just "|".
            res.set_content(req.get_header_value("Authorization") + "|" + req.get_header_value("X-Admin"),
                            "text/plain");
        });
        // A validated answer: 304 with no body when the caller already
        // holds what it names.
        server_.get("/validated", [](const httplib::Request& req, httplib::Response& res) {
            // Set before the branch, so the 304 carries the tag as well. The inner quotes belong
            // to the tag's value.
            res.set_header("ETag", "\"v7\"");
            if (req.get_header_value("If-None-Match") == "\"v7\"") {
                res.status = 304;
                return;
            }
            res.set_content("fresh", "text/plain");
        });
        server_.get("/gate", [this](const httplib::Request&, httplib::Response& res) { passGate(res); });
        // The request target as it came on the request line, before the
        // server decoded anything.
        server_.get("/raw/.*", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.target, "text/plain");
        });
        // A fatal failure in SetUp() keeps the test body from running without a server.
        ASSERT_TRUE(server_.start());
    }

    // Runs before the members are destroyed, so leftover completions leave the shared queue while
    // client_ still exists.
    void TearDown() override { MainQueue::instance().drain(); }

    // Answers only once kParallel requests are inside the server together,
    // so "together" proves they were all in flight at once.
    void passGate(httplib::Response& res) {
        std::unique_lock lock(gateMutex_);
        ++gateArrived_;
        gateOpen_.notify_all();
        // Waiting releases the lock, which lets the other handlers in to count themselves. The
        // last to arrive finds the condition true and passes at once; if too few come, the wait
        // ends after 5 seconds with false.
        bool together = gateOpen_.wait_for(lock, 5s, [this] { return gateArrived_ >= kParallel; });
        res.set_content(together ? "together" : "alone", "text/plain");
    }

    // Handler state comes before the server, which stops (and so waits for
    // its handlers) before these are destroyed.
    std::atomic<int> slowArrived_{0};
    std::atomic<bool> slowAnswered_{false};
    std::atomic<int> headersArrived_{0};
    std::mutex gateMutex_;
    std::condition_variable gateOpen_;
    // A plain int is enough, since it is read and written under gateMutex_.
    int gateArrived_ = 0;
    LoopbackServer server_;
    // Declared last and therefore destroyed first, while the server it talks to still exists.
    HttpClient client_{quickOptions()};
};

TEST_F(HttpClientTest, OkAnswerCarriesBodyThroughTheSharedClient) {
    HttpResponse response = fetch(HttpClient::instance(), server_.url("/hello"));
    EXPECT_TRUE(response.succeeded) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello, village");
    EXPECT_EQ(response.url, server_.url("/hello"));
    EXPECT_EQ(HttpClient::instance().inFlight(), 0u);
}

// The flag speaks of the transfer and not of the status: a 404 that arrives whole has succeeded,
// so callers must look at the status too.
TEST_F(HttpClientTest, ErrorStatusIsACompletedTransferWithItsBody) {
    HttpResponse response = fetch(client_, server_.url("/missing"));
    EXPECT_TRUE(response.succeeded) << response.error;
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "no such page");
}

TEST_F(HttpClientTest, RefusedConnectionFailsWithTheReason) {
    testing_support::RefusingPort closed;
    ASSERT_GT(closed.port(), 0);
    HttpResponse response = fetch(client_, "http://127.0.0.1:" + std::to_string(closed.port()) + "/");
    EXPECT_FALSE(response.succeeded);
    // Zero stands for no HTTP answer at all.
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(hasText(response.error, "Connection refused"));
}

TEST_F(HttpClientTest, SlowServerRunsIntoTheTotalTimeout) {
    HttpClient::Options options = quickOptions();
    // Far below the handler's pause, and below the 2000 ms allowed for connecting, so the total
    // limit is the one that ends the request.
    options.totalTimeoutMs = 200;
    client_.setOptions(options);
    HttpResponse response = fetch(client_, server_.url("/slow"));
    EXPECT_FALSE(response.succeeded);
    EXPECT_EQ(response.status, 0);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(response.error.rfind("Timeout", 0), 0u) << response.error;
    EXPECT_TRUE(response.body.empty());
}

// The limit is inclusive: 1000 bytes pass and 1001 fail, whether the length was declared or had to
// be counted.
TEST_F(HttpClientTest, BodyLimitHoldsForDeclaredAndChunkedLengths) {
    struct Case {
        std::string path;
        bool fits;
    };
    const Case cases[] = {
        {"/bytes/0", true},      {"/bytes/1000", true},    {"/bytes/1001", false},
        {"/chunked/1000", true}, {"/chunked/1001", false}, {"/chunked/50000", false},
    };
    HttpClient::Options options = quickOptions();
    options.maxBodyBytes = 1000;
    client_.setOptions(options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResponse response = fetch(client_, server_.url(c.path));
        EXPECT_EQ(response.succeeded, c.fits) << response.error;
        if (c.fits) {
            // The number after the last slash is the expected size, so "/bytes/1000" asks for
            // 1000.
            EXPECT_EQ(response.body.size(), std::stoul(c.path.substr(c.path.rfind('/') + 1)));
        } else {
            EXPECT_EQ(response.error, "Body larger than 1000 bytes");
            // What had arrived before the limit was passed is not handed over.
            EXPECT_TRUE(response.body.empty());
        }
    }
}

// quickOptions() leaves maxBodyBytes alone, so the default applies. The body has 16777217 bytes
// and no declared length.
TEST_F(HttpClientTest, DefaultLimitStopsAChunkedBodyOneByteOver16MiB) {
    HttpResponse response = fetch(client_, server_.url("/chunked/" + std::to_string(16 * 1024 * 1024 + 1)));
    EXPECT_FALSE(response.succeeded);
    EXPECT_EQ(response.error, "Body larger than 16 MiB");
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpokenAndRedirectsAreNotFollowed) {
    // The ftp and dict addresses point at a port that does listen, so a refused connection cannot
    // be mistaken for a refused scheme.
    std::string hostPort = "127.0.0.1:" + std::to_string(server_.port());
    const std::vector<std::string> urls = {"file:///etc/passwd", "ftp://" + hostPort + "/",
                                           "dict://" + hostPort + "/"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        HttpResponse response = fetch(client_, url);
        EXPECT_FALSE(response.succeeded);
        EXPECT_TRUE(response.body.empty());
        EXPECT_TRUE(hasText(response.error, "not supported"));
    }
    HttpResponse redirected = fetch(client_, server_.url("/redirect"));
    EXPECT_TRUE(redirected.succeeded) << redirected.error;
    EXPECT_EQ(redirected.status, 302);
    EXPECT_FALSE(hasText(redirected.body, "root:"));
}

// A game action's path carries names the player typed; a village renamed
// ".." must reach the server as "/village/rename/11/..", not as
// "/village/rename/".
TEST_F(HttpClientTest, DotSegmentsReachTheServerAsWritten) {
    // Collapsing "/raw/a/../b" to "/raw/b" would still match the route, so the body is compared
    // and not just the status. "/raw/.." would collapse to "/", which has no route.
    for (const char* path :
         {"/raw/a/.", "/raw/a/..", "/raw/a/./b", "/raw/a/../b", "/raw/a/%2E%2E", "/raw/.."}) {
        SCOPED_TRACE(path);
        HttpResponse response = fetch(client_, server_.url(path));
        EXPECT_TRUE(response.succeeded) << response.error;
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, path);
    }
}

TEST_F(HttpClientTest, HeaderLinesArriveAsGivenAndALineBreakStopsTheRequest) {
    struct Case {
        const char* name;
        HttpClient::Headers headers;
        const char* seen;  // "Authorization|X-Admin" as the server read them; null: not sent
    };
    // The NUL case gives its length explicitly, because a string built from a bare char pointer
    // would end at the NUL.
    const Case cases[] = {
        {"no header", {}, "|"},
        {"a bearer token", {"Authorization: Bearer 0f1e"}, "Bearer 0f1e|"},
        {"two lines", {"Authorization: Bearer 0f1e", "X-Admin: yes"}, "Bearer 0f1e|yes"},
        {"a value with CR LF", {"Authorization: Bearer 0f1e\r\nX-Admin: yes"}, nullptr},
        {"a value with LF alone", {"Authorization: Bearer 0f1e\nX-Admin: yes"}, nullptr},
        {"a value with NUL", {std::string("Authorization: Bearer 0f1e\0X", 29)}, nullptr},
    };
    // Requests the server should have seen so far: it rises to 3 and stays there through the
    // refused cases.
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse response = fetch(client_, server_.url("/headers"), c.headers);
        if (c.seen) {
            ++sent;
            EXPECT_TRUE(response.succeeded) << response.error;
            EXPECT_EQ(response.body, c.seen);
        } else {
            EXPECT_FALSE(response.succeeded);
            EXPECT_EQ(response.error, "Bad request header");
        }
        // An unchanged count proves that a bad header stopped the request on the client's side.
        EXPECT_EQ(headersArrived_, sent);
    }
    EXPECT_EQ(client_.inFlight(), 0u);
}

TEST_F(HttpClientTest, AnswerHeadersComeWithTheResponseAndA304HasNoBody) {
    HttpResponse full = fetch(client_, server_.url("/validated"));
    ASSERT_TRUE(full.succeeded) << full.error;
    EXPECT_EQ(full.status, 200);
    EXPECT_EQ(full.body, "fresh");
    EXPECT_EQ(full.header("etag"), "\"v7\"") << "names are compared without regard to case";
    // A missing header and an empty one look the same to the caller.
    EXPECT_EQ(full.header("X-Missing"), "");

    // The tag goes back with its quotes, since the handler compares the whole value.
    HttpResponse unchanged = fetch(client_, server_.url("/validated"), {"If-None-Match: \"v7\""});
    ASSERT_TRUE(unchanged.succeeded) << unchanged.error;
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_EQ(unchanged.body, "");
    EXPECT_EQ(unchanged.header("ETag"), "\"v7\"");
}

TEST_F(HttpClientTest, SeveralRequestsAreInFlightAtOnce) {
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < kParallel; ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        // An outcome for each request, so one answered twice cannot hide one not answered.
        client_.get(server_.url("/gate"), record(outcomes.back()));
    }
    // None can finish before all have reached the gate.
    EXPECT_EQ(client_.inFlight(), size_t{kParallel});
    ASSERT_TRUE(drainUntil([&] {
        for (const auto& outcome : outcomes)
            if (outcome->calls == 0) return false;
        return true;
    }));
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->response.body, "together");
    }
    EXPECT_EQ(client_.inFlight(), 0u);
}

TEST_F(HttpClientTest, DestroyingAClientAbortsSlowRequestsWithoutCallbacks) {
    // A time-out longer than the handlers' pause, so that only aborting the
    // transfers lets the destructor return before the server answers.
    HttpClient::Options options = quickOptions();
    options.totalTimeoutMs = 60000;
    auto client = std::make_unique<HttpClient>(options);
    auto outcome = std::make_shared<Outcome>();
    for (int i = 0; i < 3; ++i) client->get(server_.url("/slow"), record(outcome));
    // Waits until all three transfers are under way, so the destructor has real work to abort.
    ASSERT_TRUE(drainUntil([&] { return slowArrived_ == 3; }));
    client.reset();
    // The handlers answer only when the server stops, so a destructor that
    // waited for the answers could not have returned yet.
    EXPECT_FALSE(slowAnswered_);
    // About 100 ms of draining, to catch a completion that arrives late.
    for (int i = 0; i < 20; ++i) {
        MainQueue::instance().drain();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(outcome->calls, 0);
}

TEST_F(HttpClientTest, CompletionQueuedBeforeDestructionIsDroppedSafely) {
    // Starts from an empty queue, so that pending() below can only mean this request's completion.
    MainQueue::instance().drain();
    auto client = std::make_unique<HttpClient>(quickOptions());
    auto outcome = std::make_shared<Outcome>();
    client->get(server_.url("/hello"), record(outcome));
    // Wait for the completion to be posted, without running it.
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (MainQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_GT(MainQueue::instance().pending(), 0u);
    client.reset();
    // The queued completion has outlived its client, and running it must neither touch the client
    // nor call the callback.
    MainQueue::instance().drain();
    EXPECT_EQ(outcome->calls, 0);
}

TEST_F(HttpClientTest, ShutdownTwiceThenRequestsFailAtOnce) {
    // The second call must do no harm, as an owner may shut down before the destructor does.
    client_.shutdown();
    client_.shutdown();
    HttpResponse response = fetch(client_, server_.url("/hello"));
    EXPECT_FALSE(response.succeeded);
    EXPECT_EQ(response.error, "HTTP client is shut down");
    EXPECT_EQ(client_.inFlight(), 0u);
}

TEST(HttpClientTlsTest, SelfSignedCertificateIsTrustedOnlyWhenGivenAsCaFile) {
    // Declared first and so destroyed last, after the server and the client that use the files in
    // it.
    testing_support::TempDir dir;
    auto tls = testing_support::makeSelfSignedCertificate(dir.path());
    ASSERT_TRUE(tls);
    LoopbackServer server(*tls);
    server.get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello over tls", "text/plain");
    });
    ASSERT_TRUE(server.start());
    HttpClient client(quickOptions());

    HttpResponse untrusted = fetch(client, server.url("/hello"));
    EXPECT_FALSE(untrusted.succeeded);
    EXPECT_EQ(untrusted.status, 0);
    EXPECT_TRUE(hasText(untrusted.error, "certificate"));

    HttpClient::Options options = quickOptions();
    // A CA file that cannot be read must fail the request and be named in the error.
    options.caFile = dir.file("missing.pem");
    client.setOptions(options);
    HttpResponse badFile = fetch(client, server.url("/hello"));
    EXPECT_FALSE(badFile.succeeded);
    EXPECT_TRUE(hasText(badFile.error, "missing.pem"));

    // The same client works again after two failures; new options are enough.
    options.caFile = tls->certFile;
    client.setOptions(options);
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        HttpResponse trusted = fetch(client, server.url(host, "/hello"));
        EXPECT_TRUE(trusted.succeeded) << trusted.error;
        EXPECT_EQ(trusted.status, 200);
        EXPECT_EQ(trusted.body, "hello over tls");
    }
}

}  // namespace
