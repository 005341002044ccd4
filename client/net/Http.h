#pragma once
// The lower layer of the link to the game server. sendRequest turns a
// request path into one asynchronous GET under the base URL; every answer,
// whatever it belonged to, comes back into onHttpRequestCompleted on the main
// thread, which tells the answer's shape by its content alone: a names list,
// a registration answer (until this device has a player), or a state
// document for the import. What happened is announced with the events of
// net/GameEvents.h. The names list goes to whoever installed a names handler
// (the game manager keeps the names taken); the registration's id goes to
// the session (util/Session.h).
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
    // Receives every names list (a JSON array) before "Data Updated".
    using NamesHandler = std::function<void(const rapidjson::Value& list)>;

    static Http* getInstance();

    // The server's scheme and host, such as "https://game.example" (a
    // trailing "/" is dropped). Set by the start-up from the command line or
    // the embedded server.
    static void setBaseUrl(std::string url);
    static const std::string& getBaseUrl();

    // Replaces the network; an empty function puts the engine's HTTP client
    // back. The engine transport hands on the body of every answer that
    // arrived, whatever its status (a status outside 2xx is logged): an error
    // page normally fails to parse, and a JSON body is used as it is. Only a
    // failed transfer gives the empty body.
    void setTransport(Transport transport);
    // Without a handler a names list is announced but kept nowhere.
    void setNamesHandler(NamesHandler handler);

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
    NamesHandler namesHandler_;
};
