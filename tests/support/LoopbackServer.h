#pragma once
// A real HTTP or HTTPS server on 127.0.0.1 for tests that talk to the
// network: cpp-httplib on a free port, served from a background thread, with
// the handlers a test registers. For HTTPS the support code makes a fresh
// self-signed certificate, so a test can leave it untrusted or hand the same
// PEM file to a client as its CA bundle.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace testing_support {

struct TlsFiles {
    std::string certFile;  // PEM certificate, also usable as a CA bundle
    std::string keyFile;   // PEM private key
};

// Writes cert.pem and key.pem into `folder`: a self-signed certificate for
// CN 127.0.0.1 with subjectAltName IP 127.0.0.1 and DNS localhost. Empty
// when OpenSSL or the files fail.
std::optional<TlsFiles> makeSelfSignedCertificate(const std::string& folder);

class LoopbackServer {
  public:
    using Handler = httplib::Server::Handler;

    LoopbackServer();                              // plain HTTP
    explicit LoopbackServer(const TlsFiles& tls);  // HTTPS with that certificate
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Handlers are registered before start(); `pattern` is httplib's regex.
    void get(const std::string& pattern, Handler handler);

    // Binds to a free port on 127.0.0.1 and serves until stop(). False when
    // the certificate did not load or nothing could be bound.
    bool start();
    // Wakes handlers waiting in pause() and joins the server thread.
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path (https for a TLS server).
    std::string url(const std::string& path) const;
    std::string url(const std::string& host, const std::string& path) const;

    // For slow handlers: waits up to `limit`, ending early when the server
    // stops, so stop() never waits for a handler's full sleep. True when the
    // server is stopping.
    bool pause(std::chrono::milliseconds limit);

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    bool tls_ = false;
    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
};

// A port on 127.0.0.1 that refuses connections for as long as this object
// lives: the socket is bound, so nobody else takes the port, but it never
// listens.
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }

  private:
    int socket_ = -1;
    int port_ = -1;
};

}  // namespace testing_support
