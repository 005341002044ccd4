#pragma once
// An HTTP server on 127.0.0.1 that answers exactly as a test scripts it, down
// to the byte: for the client's failure paths, where a well-behaved server
// library would never send what is needed (a body cut off half-way, a reset
// in the middle of it, bytes that are no HTTP at all, an answer held back
// until another request has been answered). Plain sockets, one thread that
// accepts and one thread for each connection; each connection carries one
// request, so every answer ends its connection.
//
// The server can be stopped and started again on the same port, so that a
// client that was pointed at it first finds nothing listening and later finds
// it back.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class ScriptedServer {
  public:
    // A request as it arrived: its path (from the request line, as sent)
    // and its head, request line and header lines.
    struct Request {
        std::string path;
        std::string head;
    };

    // How a connection ends once its bytes are written.
    enum class Ending {
        Close,  // an orderly close (FIN)
        Reset,  // a reset (RST): the client's read fails at once
    };

    // What the server does with one request.
    struct Reply {
        std::string bytes;                    // written as they are, head and body
        size_t cutAfter = std::string::npos;  // only the first cutAfter bytes go out
        std::chrono::milliseconds delay{0};   // waited before the first byte
        bool held = false;                    // written only once the test calls release()
        Ending ending = Ending::Close;
    };
    using Script = std::function<Reply(const Request&)>;

    // A whole answer with Content-Length and "Connection: close".
    static Reply http(int status, const std::string& body, const std::string& type = "application/json");
    // The same answer, its connection reset once `sent` bytes of the body
    // have gone out: the head promises more than ever comes.
    static Reply resetInBody(int status, const std::string& body, size_t sent);

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // Listens on a free port the first time, on the same port after a
    // stop(). False when the port cannot be bound.
    bool start();
    // Closes the listening socket and every connection, ends every wait and
    // joins the threads: until the next start() nothing listens on the port.
    void stop();

    // Applies to requests read from now on; a server without a script
    // answers 404.
    void setScript(Script script);
    // While refusing, every connection is reset as soon as it is accepted,
    // before its request is read.
    void setRefusing(bool refusing);
    // Lets the replies marked `held` go out, those waiting and those to come.
    void release();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT".
    std::string url() const;
    // Every request read so far, in the order of arrival.
    std::vector<Request> requests() const;

  private:
    void acceptLoop(int listener);
    void serve(int connection);
    bool readHead(int connection, std::string& head);
    // Waits for `delay` or the end of a hold; false when the server stops.
    bool waitToAnswer(const Reply& reply);
    void forget(int connection);

    int port_ = 0;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread acceptor_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool refusing_ = false;
    bool released_ = false;
    Script script_;
    std::vector<Request> requests_;
    std::set<int> open_;  // connections being served, shut down by stop()
    std::vector<std::thread> workers_;
};

}  // namespace testing_support
