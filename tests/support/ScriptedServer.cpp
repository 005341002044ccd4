/*
 * Runs a small HTTP server on loopback sockets with one accepting thread and one worker thread per
 * connection. A worker reads the request head, records the request, asks the script for a reply,
 * waits out its delay or hold, writes the bytes and ends the connection. The mutex guards the
 * script, the recorded requests, the flags, the open sockets and the worker list, while the
 * condition variable wakes workers that are waiting to answer. stop() wakes and joins all threads
 * before it closes the listener, and start() can then bind the same port again.
 */
#include "support/ScriptedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace testing_support {

namespace {

// Checked before each read, so a head may pass this by up to one read buffer before it is refused.
constexpr size_t kLongestHead = 64 * 1024;
// How long a connection may take to send its head; a client that never
// does must not keep a worker (and so stop()) forever.
constexpr auto kHeadDeadline = std::chrono::seconds(10);
// The longest a silent connection waits in poll() before its worker looks again at stopping_ and
// the deadline.
constexpr int kPollSliceMs = 50;

const char* reasonFor(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

std::string headFor(int status, const std::string& type, size_t length) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reasonFor(status) + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

// A close that sends RST in place of FIN: SO_LINGER with a zero time.
void resetAndClose(int socket) {
    linger abort{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(socket);
}

// The path of "GET /path HTTP/1.1", "" when the line has no such shape.
std::string pathOf(const std::string& head) {
    // For "GET /a HTTP/1.1" start is 3 and end is 6, so two characters from index 4 give "/a".
    size_t start = head.find(' ');
    if (start == std::string::npos) return "";
    size_t end = head.find(' ', start + 1);
    if (end == std::string::npos) return "";
    return head.substr(start + 1, end - start - 1);
}

void writeAll(int socket, const std::string& bytes, size_t count) {
    size_t sent = 0;
    // A reply that is not cut has cutAfter at npos, which this brings down to the full size.
    count = std::min(count, bytes.size());
    while (sent < count) {
        // MSG_NOSIGNAL: a client that has hung up (a time-out, a body over
        // its limit) must not kill the test program with SIGPIPE.
        ssize_t n = ::send(socket, bytes.data() + sent, count - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

ScriptedServer::Reply ScriptedServer::http(int status, const std::string& body, const std::string& type) {
    Reply reply;
    reply.bytes = headFor(status, type, body.size()) + body;
    return reply;
}

ScriptedServer::Reply ScriptedServer::resetInBody(int status, const std::string& body, size_t sent) {
    Reply reply = http(status, body);
    // The head's length plus the part of the body to send: with a 10-byte body and sent = 4, the
    // last 6 bytes stay back while Content-Length still says 10.
    reply.cutAfter = reply.bytes.size() - body.size() + std::min(sent, body.size());
    reply.ending = Ending::Reset;
    return reply;
}

ScriptedServer::ScriptedServer() = default;

ScriptedServer::~ScriptedServer() { stop(); }

bool ScriptedServer::start() {
    if (listener_ >= 0) return true;
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return false;
    int yes = 1;
    // The port is taken again after a stop(), while the last connections
    // may still sit in TIME_WAIT.
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Zero on the first start, which lets the kernel choose a free port; getsockname() below then
    // tells which one.
    address.sin_port = htons(static_cast<uint16_t>(port_));
    socklen_t length = sizeof address;
    int wake[2] = {-1, -1};
    // The pipe comes last in the chain, so when any step fails only the listener is left to close.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 64) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(listener);
        return false;
    }
    port_ = ntohs(address.sin_port);
    listener_ = listener;
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    {
        // Must be cleared before the acceptor runs, or it would reset the first connections after
        // a restart.
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    acceptor_ = std::thread([this, listener] { acceptLoop(listener); });
    return true;
}

void ScriptedServer::stop() {
    if (listener_ < 0) return;
    std::vector<std::thread> workers;
    {
        // The acceptor tests stopping_ and adds to open_ under this same lock, so no connection
        // can slip in after the loop below has shut down the open ones.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Unblocks workers in recv() or send(); each closes its own socket.
        for (int connection : open_) ::shutdown(connection, SHUT_RDWR);
    }
    changed_.notify_all();
    char wake = 1;
    (void)!::write(wakeWrite_, &wake, 1);
    // Once the acceptor has ended no worker can be added, so the list taken below is complete.
    acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // Joined without the lock, because workers need mutex_ to finish and would otherwise deadlock
    // with this thread.
    for (std::thread& worker : workers) worker.join();
    ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
    listener_ = wakeRead_ = wakeWrite_ = -1;
    std::lock_guard lock(mutex_);
    // Held replies wait again after a restart; the script, the refusing flag and the recorded
    // requests carry over.
    released_ = false;
}

void ScriptedServer::setScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void ScriptedServer::setRefusing(bool refusing) {
    std::lock_guard lock(mutex_);
    refusing_ = refusing;
}

void ScriptedServer::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

std::string ScriptedServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<ScriptedServer::Request> ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ScriptedServer::acceptLoop(int listener) {
    pollfd watched[2] = {{listener, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    while (true) {
        if (::poll(watched, 2, -1) < 0) continue;
        // The wake byte is never read, as stop() closes the pipe. Testing it first makes stopping
        // win over a pending connection.
        if (watched[1].revents) return;
        if (!(watched[0].revents & POLLIN)) continue;
        int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard lock(mutex_);
        if (stopping_ || refusing_) {
            resetAndClose(connection);
            continue;
        }
        open_.insert(connection);
        workers_.emplace_back([this, connection] { serve(connection); });
    }
}

void ScriptedServer::serve(int connection) {
    std::string head;
    if (!readHead(connection, head)) return forget(connection);
    Request request{pathOf(head), head};
    Script script;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the script runs and before any wait, so a test can see a request in
        // requests() while its reply is still held.
        requests_.push_back(request);
        // The script is copied so that it runs without the lock: it may call release() or
        // setScript() itself, and a slow one does not block other connections.
        script = script_;
    }
    Reply reply = script ? script(request) : http(404, "{}");
    if (!waitToAnswer(reply)) return forget(connection);
    writeAll(connection, reply.bytes, reply.cutAfter);
    {
        std::lock_guard lock(mutex_);
        // Taken out before the socket is closed: the kernel may give the freed number to a new
        // connection, which stop() would then miss or confuse with this one.
        open_.erase(connection);
    }
    if (reply.ending == Ending::Reset) {
        resetAndClose(connection);
    } else {
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
    }
}

bool ScriptedServer::readHead(int connection, std::string& head) {
    auto deadline = std::chrono::steady_clock::now() + kHeadDeadline;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > kLongestHead || std::chrono::steady_clock::now() > deadline) return false;
        pollfd watched{connection, POLLIN, 0};
        int ready = ::poll(&watched, 1, kPollSliceMs);
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return false;
        }
        if (ready <= 0) continue;
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        head.append(buffer, static_cast<size_t>(n));
    }
    // Drops the blank line and whatever followed it; a request body is not kept.
    head.resize(head.find("\r\n\r\n"));
    return true;
}

bool ScriptedServer::waitToAnswer(const Reply& reply) {
    std::unique_lock lock(mutex_);
    // The delay and the hold run one after the other. release() does not shorten the delay, but
    // stopping ends both.
    if (reply.delay.count() > 0) changed_.wait_for(lock, reply.delay, [this] { return stopping_; });
    if (reply.held) changed_.wait(lock, [this] { return stopping_ || released_; });
    return !stopping_;
}

void ScriptedServer::forget(int connection) {
    {
        std::lock_guard lock(mutex_);
        open_.erase(connection);
    }
    ::close(connection);
}

}  // namespace testing_support
