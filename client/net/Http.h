#pragma once
// The lower layer of the link to the game server. sendRequest turns a
// request path into one asynchronous GET under the base URL; every answer,
// whatever it belonged to, comes back into onHttpRequestCompleted on the main
// thread, which tells the answer's shape by its content alone: a names list,
// a registration answer (until this device has a player), or a state
// document for the import. What happened is announced with the events of
// net/GameEvents.h.
//
// The network itself is a replaceable transport, so that tests can see every
// URL sent and deliver any body without a server.

#include <functional>
#include <string>

#include <rapidjson/document.h>

class Http {
  public:
    // Hands the body of the answer to a request to the main thread; an empty
    // body means that no usable answer came.
    using BodyCallback = std::function<void(const std::string& body)>;
    using Transport = std::function<void(const std::string& url, BodyCallback done)>;

    static Http* getInstance();

    // The server's scheme and host, such as "https://game.example" (a
    // trailing "/" is dropped). Set by the start-up from the command line or
    // the embedded server.
    static void setBaseUrl(std::string url);
    static const std::string& getBaseUrl();

    // Replaces the network; an empty function puts the engine's HTTP client
    // back. The engine transport takes only an answer with a 2xx status.
    void setTransport(Transport transport);

    // Sends GET base URL + "/" + path and returns at once.
    void sendRequest(std::string path);

    // Every answer ends here, one at a time on the main thread, in the order
    // in which they complete.
    void onHttpRequestCompleted(std::string body);

  private:
    Http() = default;
    static void engineTransport(const std::string& url, BodyCallback done);
    void onRegistrationAnswer(const rapidjson::Value& document);

    Transport transport_;
};
