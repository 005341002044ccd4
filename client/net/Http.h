#pragma once
// The lower layer of the link to the game server. sendRequest turns a
// request's route and arguments into one asynchronous GET under the base
// URL; every answer comes back into onHttpRequestCompleted on the main
// thread, which tells the answer's shape by its content: a names list, or an
// object. Only the answer to a registration request may give this device its
// player (the session's id, util/Session.h); any other object is a state
// document for the import, whatever "player" member it holds. What happened
// is announced with the events of net/GameEvents.h. The names list goes to
// whoever installed a names handler (the game manager keeps the names taken).
//
// Once the device holds its token (util/AccessToken.h), every request
// carries it as "Authorization: Bearer <token>". The registration's answer
// brings it; a server that refuses a request for want of it answers 401,
// which ends like a request that got no answer.
//
// The log names a request by its route alone: the arguments carry names,
// message texts and the player code, which have no place in a log file, and
// the token never goes there either.
//
// The network itself is a replaceable transport, so that tests can see every
// request sent, its URL and its credentials, and deliver any body without a
// server.

#include <functional>
#include <string>

#include <rapidjson/document.h>

class Http {
  public:
    // Hands the body of the answer to a request to the main thread; an empty
    // body means that no usable answer came.
    using BodyCallback = std::function<void(const std::string& body)>;
    // What goes on the wire: the whole URL and the value of the
    // Authorization header, "" when the device has no token.
    struct Request {
        std::string url;
        std::string authorization;
    };
    using Transport = std::function<void(const Request& request, BodyCallback done)>;
    // Receives every names list (a JSON array) before "Data Updated".
    using NamesHandler = std::function<void(const rapidjson::Value& list)>;
    // The request an answer belongs to, as far as the answer's use depends
    // on it.
    enum class AnswerTo { Registration, OtherRequest };

    static Http* getInstance();

    // The server's scheme and host, such as "https://game.example" (a
    // trailing "/" is dropped). Set by the start-up from the command line or
    // the embedded server.
    static void setBaseUrl(std::string url);
    static const std::string& getBaseUrl();

    // Replaces the network; an empty function puts the engine's HTTP client
    // back. The engine transport hands on the body of every answer that
    // arrived, whatever its status (a status outside 2xx is logged): an error
    // page normally fails to parse, and a JSON body is used as it is. A
    // failed transfer gives the empty body, and so does a 401: whatever a
    // refusal holds, it is no document of the game.
    void setTransport(Transport transport);
    // Without a handler a names list is announced but kept nowhere.
    void setNamesHandler(NamesHandler handler);

    // Sends GET base URL + "/" + route + arguments and returns at once. The
    // route is the request's literal head, such as "messages/create"; the
    // arguments are its segments, each after a "/".
    void sendRequest(std::string route, std::string arguments);

    // Every answer ends here, one at a time on the main thread, in the order
    // in which they complete.
    void onHttpRequestCompleted(std::string body, AnswerTo answerTo = AnswerTo::OtherRequest);

  private:
    Http() = default;
    static void engineTransport(const Request& request, const std::string& route, BodyCallback done);
    void onRegistrationAnswer(const rapidjson::Value& document);

    Transport transport_;
    NamesHandler namesHandler_;
};
