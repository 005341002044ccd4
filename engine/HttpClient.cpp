#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "engine/MainQueue.h"

namespace engine {

namespace {

// "scheme://host:port" of a URL, without its path and query.
std::string hostOf(const std::string& url) {
    size_t scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    return end == std::string::npos ? url : url.substr(0, end);
}

// How long the idle worker sleeps between checks. Adding a request or
// shutting down wakes it at once, and libcurl shortens the wait by itself when
// a transfer's timer is due, so this only bounds a wait with nothing to do.
constexpr int kIdleWaitMs = 1000;

// libcurl's CA folder on Debian. Naming it next to CURLOPT_CAINFO keeps the
// system store trusted when an extra bundle is given, whatever defaults the
// library was built with.
constexpr const char* kSystemCaPath = "/etc/ssl/certs";

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK)
            log(LogLevel::Error, "http", std::string("curl_global_init: ") + curl_easy_strerror(code));
    });
}

// A line break inside a header line would end it and start another header
// (or the body) that the caller never meant to send.
bool isSafeHeaderLine(const std::string& line) {
    return line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string describeSize(size_t bytes) {
    constexpr size_t kKiB = 1024;
    constexpr size_t kMiB = 1024 * kKiB;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

// One request on the worker: its easy handle and what the write callback
// gathers. It lives at a fixed address (libcurl holds pointers into it) until
// the request is done or aborted.
struct HttpClient::Transfer {
    Request request;
    CURL* easy = nullptr;
    // The request's own header lines; libcurl reads them until the easy
    // handle is cleaned up, so they are freed after it.
    curl_slist* headerList = nullptr;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    explicit Transfer(Request r) : request(std::move(r)) {}
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool configure();
    std::string failureText(CURLcode code) const;

    // CURLOPT_MAXFILESIZE only sees a declared Content-Length, so the limit is
    // enforced here, where chunked bodies arrive too. A short count makes
    // libcurl abort the transfer with CURLE_WRITE_ERROR.
    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        if (bytes > self->request.options.maxBodyBytes - self->body.size()) {
            self->tooLarge = true;
            return 0;
        }
        self->body.append(data, bytes);
        return bytes;
    }

    // One header line at a time, its line break included. A status line
    // starts the headers of another answer (after a 100 Continue), so the
    // ones gathered before it are dropped.
    static size_t header(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.rfind("HTTP/", 0) == 0) {
            self->headers.clear();
            return bytes;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return bytes;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        self->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        return bytes;
    }
};

bool HttpClient::Transfer::configure() {
    easy = curl_easy_init();
    if (!easy) return false;
    const Options& options = request.options;
    int failed = 0;
    auto set = [&](CURLoption option, auto value) {
        failed |= curl_easy_setopt(easy, option, value) != CURLE_OK;
    };
    set(CURLOPT_URL, request.url.c_str());
    // libcurl would squash "." and ".." segments, but a segment may be a name
    // the player chose ("/village/rename/11/.."): the server gets the path
    // as written.
    set(CURLOPT_PATH_AS_IS, 1L);
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_WRITEFUNCTION, &Transfer::write);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &Transfer::header);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
#if LIBCURL_VERSION_NUM >= 0x075700
    // Shutting down must not wait for a host name lookup still running.
    set(CURLOPT_QUICK_EXIT, 1L);
#endif
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    set(CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_USERAGENT, "Ardenmark");
    // Verbose output would print every header sent, credentials included.
    set(CURLOPT_VERBOSE, 0L);
    for (const std::string& line : request.headers) {
        curl_slist* longer = curl_slist_append(headerList, line.c_str());
        if (!longer) return false;
        headerList = longer;
    }
    if (headerList) set(CURLOPT_HTTPHEADER, headerList);
    if (!options.caFile.empty()) {
        set(CURLOPT_CAINFO, options.caFile.c_str());
        std::error_code ignored;
        if (std::filesystem::is_directory(kSystemCaPath, ignored)) set(CURLOPT_CAPATH, kSystemCaPath);
    }
    return failed == 0;
}

std::string HttpClient::Transfer::failureText(CURLcode code) const {
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return "Body larger than " + describeSize(request.options.maxBodyBytes);
    std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    if (code == CURLE_OPERATION_TIMEDOUT) return "Timeout: " + detail;
    if (code == CURLE_COULDNT_CONNECT) {
        // libcurl says only "Couldn't connect"; the socket's own reason
        // ("Connection refused") is what tells a user what went wrong.
        long osError = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
        std::string reason =
            osError ? std::error_code(static_cast<int>(osError), std::generic_category()).message() : "";
        if (!reason.empty() && detail.find(reason) == std::string::npos) return reason + " (" + detail + ")";
    }
    return detail;
}

std::string HttpResponse::header(std::string_view name) const {
    auto same = [name](const std::string& candidate) {
        return std::equal(candidate.begin(), candidate.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    for (const auto& [key, value] : headers) {
        if (same(key)) return value;
    }
    return "";
}

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options)
    : options_(std::move(options)), alive_(std::make_shared<std::atomic<bool>>(true)) {
    initCurlOnce();
    // The worker posts to the queue until this client stops. Creating the
    // queue first means a static client (instance()) is destroyed before the
    // queue at exit, so its worker never posts into a queue that is gone.
    MainQueue::instance();
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setOptions(const Options& options) {
    std::lock_guard lock(mutex_);
    options_ = options;
}

HttpClient::Options HttpClient::options() const {
    std::lock_guard lock(mutex_);
    return options_;
}

size_t HttpClient::inFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

void HttpClient::get(const std::string& url, Callback done) { get(url, Headers{}, std::move(done)); }

void HttpClient::get(const std::string& url, Headers headers, Callback done) {
    if (!std::all_of(headers.begin(), headers.end(), isSafeHeaderLine))
        return failAtOnce(url, "Bad request header", std::move(done));
    std::unique_lock lock(mutex_);
    if (stopping_ || !startWorkerLocked()) {
        bool stopping = stopping_;
        lock.unlock();
        return failAtOnce(url, stopping ? "HTTP client is shut down" : "HTTP client could not start",
                          std::move(done));
    }
    incoming_.push_back(Request{url, std::move(headers), std::move(done), options_});
    ++inFlight_;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::failAtOnce(const std::string& url, std::string error, Callback done) {
    HttpResponse response;
    response.url = url;
    response.error = std::move(error);
    // Not tied to alive_: this answer is given after shutdown on purpose.
    MainQueue::instance().post([response = std::move(response), done = std::move(done)] {
        if (done) done(response);
    });
}

bool HttpClient::startWorkerLocked() {
    if (worker_.joinable()) return true;
    CURLM* multi = curl_multi_init();
    if (!multi) {
        log(LogLevel::Error, "http", "curl_multi_init failed");
        return false;
    }
    multi_ = multi;
    try {
        worker_ = std::thread(&HttpClient::run, this);
    } catch (const std::system_error& error) {
        log(LogLevel::Error, "http", std::string("cannot start the HTTP worker: ") + error.what());
        curl_multi_cleanup(multi);
        multi_ = nullptr;
        return false;
    }
    return true;
}

void HttpClient::shutdown() {
    std::thread worker;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        alive_->store(false);
        if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
        worker = std::move(worker_);
    }
    if (worker.joinable()) worker.join();
    std::lock_guard lock(mutex_);
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
    incoming_.clear();
    inFlight_ = 0;
}

// The worker: adds new requests, drives the transfers, hands finished ones
// to the main thread and sleeps in curl_multi_poll until there is work.
void HttpClient::run() {
    // multi_ is set before this thread starts and freed only after it joins.
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>> active;
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        startIncoming(active);
        int running = 0;
        CURLMcode code = curl_multi_perform(multi, &running);
        if (code != CURLM_OK) logOnce(LogLevel::Warning, "http", curl_multi_strerror(code));
        finishDone(active);
        code = curl_multi_poll(multi, nullptr, 0, kIdleWaitMs, nullptr);
        if (code != CURLM_OK) logOnce(LogLevel::Warning, "http", curl_multi_strerror(code));
    }
    abortAll(active);
}

void HttpClient::startIncoming(std::vector<std::unique_ptr<Transfer>>& active) {
    std::vector<Request> requests;
    {
        std::lock_guard lock(mutex_);
        requests.swap(incoming_);
    }
    auto* multi = static_cast<CURLM*>(multi_);
    for (Request& request : requests) {
        auto transfer = std::make_unique<Transfer>(std::move(request));
        if (!transfer->configure() || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
            std::strncpy(transfer->errorBuffer, "Cannot set up the request", CURL_ERROR_SIZE - 1);
            complete(*transfer, CURLE_FAILED_INIT);
            continue;
        }
        active.push_back(std::move(transfer));
    }
}

void HttpClient::finishDone(std::vector<std::unique_ptr<Transfer>>& active) {
    auto* multi = static_cast<CURLM*>(multi_);
    int remaining = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &remaining)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        auto found =
            std::find_if(active.begin(), active.end(), [easy](const auto& t) { return t->easy == easy; });
        if (found == active.end()) continue;
        curl_multi_remove_handle(multi, easy);
        complete(**found, result);
        active.erase(found);
    }
}

void HttpClient::complete(Transfer& transfer, int code) {
    auto result = static_cast<CURLcode>(code);
    HttpResponse response;
    response.url = transfer.request.url;
    if (transfer.easy) curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    if (result == CURLE_OK) {
        response.succeeded = true;
        response.body = std::move(transfer.body);
        response.headers = std::move(transfer.headers);
    } else {
        response.error = transfer.failureText(result);
        // The path may carry what a player wrote; the host is enough to
        // tell where the request went.
        log(LogLevel::Debug, "http", "GET to " + hostOf(response.url) + " failed: " + response.error);
    }
    {
        std::lock_guard lock(mutex_);
        if (inFlight_ > 0) --inFlight_;
    }
    post(std::move(response), std::move(transfer.request.done));
}

void HttpClient::abortAll(std::vector<std::unique_ptr<Transfer>>& active) {
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& transfer : active) curl_multi_remove_handle(multi, transfer->easy);
    active.clear();
}

// The task holds only values and a share of alive_, never `this`, so it is
// safe to run after the client is gone; it then does nothing.
void HttpClient::post(HttpResponse response, Callback done) {
    MainQueue::instance().post([alive = alive_, response = std::move(response), done = std::move(done)] {
        if (done && alive->load()) done(response);
    });
}

}  // namespace engine
