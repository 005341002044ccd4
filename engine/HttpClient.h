#pragma once
// The engine's asynchronous HTTP(S) client. The game sends every action as a
// single GET and reads a JSON body back; this class does the network work on
// one worker thread (libcurl's multi interface, so many requests share it) and
// hands each completion to the main thread through MainQueue, so callbacks run
// in the frame loop like any other game code. Only http and https are spoken,
// redirects are not followed, TLS certificates are always verified, and the
// URL's path is sent as written: "." and ".." segments are not resolved.
//
// A request may carry header lines of its own (credentials, say). Their
// values are never logged, neither here nor by libcurl's verbose output.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

struct HttpResponse {
    std::string url;
    long status = 0;         // HTTP status, 0 when no answer came
    bool succeeded = false;  // transfer completed (any HTTP status) and body within the limit
    std::string body;        // body bytes as received, also for error statuses; empty when !succeeded
    std::string error;       // readable reason when !succeeded
    // The final answer's header lines as (name, value), in the order they
    // came; those of an interim answer (100 Continue) are not among them.
    std::vector<std::pair<std::string, std::string>> headers;

    // The value of the first header of that name, compared without regard
    // to case; "" when the answer has none.
    std::string header(std::string_view name) const;
};

class HttpClient {
  public:
    struct Options {
        // libcurl's own defaults (300 s to connect, no overall limit) would let
        // a dead server hang an action for minutes, so both are always set.
        long connectTimeoutMs = 10000;
        long totalTimeoutMs = 30000;
        size_t maxBodyBytes = 16 * 1024 * 1024;
        // An extra CA bundle (PEM) trusted in addition to the system store;
        // empty means the system store only.
        std::string caFile;
    };
    using Callback = std::function<void(const HttpResponse&)>;
    // Extra request header lines, each "Name: value".
    using Headers = std::vector<std::string>;

    // The process-wide client, created on first use and shut down at exit.
    static HttpClient& instance();

    HttpClient();
    explicit HttpClient(Options options);
    // Aborts whatever is in flight and joins the worker; callbacks that have
    // not run yet are dropped.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Applies to requests sent afterwards; those in flight keep theirs.
    void setOptions(const Options& options);
    Options options() const;

    // Returns at once. `done` runs later on the main thread, exactly once,
    // unless the client is shut down first. After shutdown() it still runs,
    // with a failed response.
    void get(const std::string& url, Callback done);
    // The same with header lines sent as given. A line holding a carriage
    // return, a line feed or a NUL would smuggle in headers of its own: the
    // request is then not sent and fails with "Bad request header".
    void get(const std::string& url, Headers headers, Callback done);

    // Requests sent whose completion has not been handed to MainQueue yet.
    size_t inFlight() const;

    // Stops the worker, aborting transfers in flight and dropping callbacks
    // that have not run. Safe to call more than once.
    void shutdown();

  private:
    struct Request {
        std::string url;
        Headers headers;
        Callback done;
        Options options;
    };
    struct Transfer;

    // Answers a request that is not sent, on the main thread like any other.
    static void failAtOnce(const std::string& url, std::string error, Callback done);
    bool startWorkerLocked();
    void run();
    void startIncoming(std::vector<std::unique_ptr<Transfer>>& active);
    void finishDone(std::vector<std::unique_ptr<Transfer>>& active);
    void complete(Transfer& transfer, int code);
    void abortAll(std::vector<std::unique_ptr<Transfer>>& active);
    void post(HttpResponse response, Callback done);

    mutable std::mutex mutex_;
    Options options_;
    std::vector<Request> incoming_;
    size_t inFlight_ = 0;
    bool stopping_ = false;
    void* multi_ = nullptr;  // the CURLM handle, kept opaque so curl.h stays out of this header
    std::thread worker_;
    // Shared with every posted completion so that one still queued when the
    // client goes away sees it and does nothing.
    std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace engine
