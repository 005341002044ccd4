#pragma once
// The lower layer of the link to the game server. sendRequest turns a
// request's route and arguments into one asynchronous GET under the base
// URL; every answer comes back on the main thread, where its shape is told
// by its content: a names list, or an object. Only the answer to a
// registration request may give this device its player (the session's id,
// util/Session.h); any other object is a state document for the import,
// whatever "player" member it holds. What happened is announced with the
// events of net/GameEvents.h, and the caller of the request, when it gave an
// OnAnswer, is told what became of its own request once that is done. The
// names list goes to whoever installed a names handler (the game manager
// keeps the names taken).
//
// Refusals. A server may add a "notice" to the answer of an action it did
// not take: the reason, in the game's words. Such an answer is imported (the
// world went on meanwhile) but announces nothing, since nothing the player
// did took effect: no "Data Updated", so the screen and the dialog that sent
// the action stay as they are. The caller hears Refused, and the notice goes
// to the notice handler, which shows it to the player. An answer without a
// notice is handled exactly as before, so a server that knows no notices
// changes nothing. A registration answered with no player id is a refusal
// too, with the server's notice or none.
//
// Proving who plays. Once the device holds its token (util/AccessToken.h),
// every request carries it as "Authorization: Bearer <token>". The
// registration's answer brings it; a server from before tokens hands out
// none and asks for none. A request answered 401 (the token lost, or never
// handed out by this server) makes the device register once more with the
// name and device code it registered with: the server gives the same player
// a new token, and every request that met the 401 is sent again with it. A
// request that meets a 401 a second time, or when there is no name to
// register with, fails like a request that got no answer. A server that
// never answers 401 is never asked to register the player again.
//
// Asking cheaply. A server may name the state it answers with a validator
// (the answer's ETag). The device keeps the validator of the state it last
// imported and names it when it asks for its player's state again
// (If-None-Match); a server that finds the state unchanged answers 304 with
// no body, and that request is done with nothing imported and nothing
// announced. A state answer without a validator forgets the one kept, so a
// server that sends none is always asked in full.
//
// In the background. A request the player did not make (a poll) may be sent
// quietly: its failure raises no "Update Failed" (the screens show no
// connection error for it); its caller still hears Failed.
//
// The log names a request by its route alone: the arguments carry names,
// message texts and the player code, which have no place in a log file, and
// the token never goes there either.
//
// The network itself is a replaceable transport, so that tests can see every
// request sent, its URL and its credentials, and deliver any answer without
// a server.

#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "util/RequestOutcome.h"

class Http {
  public:
    // What came back for one request: the HTTP status (200 when a test hands
    // in a body alone) and the body, empty when no usable answer came.
    struct Response {
        long status = 200;
        std::string body;
        // The state's validator, as the answer's ETag gave it; "" for none.
        std::string validator;

        Response() = default;
        Response(std::string text) : body(std::move(text)) {}  // NOLINT: a body alone is a 200
        Response(const char* text) : body(text) {}             // NOLINT: as above
        Response(long code, std::string text) : status(code), body(std::move(text)) {}
    };
    // Hands the answer to a request to the main thread.
    using BodyCallback = std::function<void(const Response& response)>;
    // What goes on the wire: the whole URL and the value of the
    // Authorization header, "" when the device has no token.
    struct Request {
        std::string url;
        std::string authorization;
        // The validator of the state the device holds, sent as
        // If-None-Match; "" to ask in full.
        std::string validator;
    };
    using Transport = std::function<void(const Request& request, BodyCallback done)>;
    // Receives every names list (a JSON array) before "Data Updated".
    using NamesHandler = std::function<void(const rapidjson::Value& list)>;
    // Shows a refusal's notice to the player.
    using NoticeHandler = std::function<void(const std::string& notice)>;
    // How a request's failure is told: to everyone ("Update Failed"), or to
    // its caller alone.
    enum class Failure { Announced, Quiet };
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
    // back, and forgets the validator kept. The engine transport hands on the status and body of every
    // answer that arrived (a status outside 2xx is logged): an error page
    // normally fails to parse, and a JSON body is used as it is. A failed
    // transfer gives the empty body.
    void setTransport(Transport transport);
    // Without a handler a names list is announced but kept nowhere.
    void setNamesHandler(NamesHandler handler);
    // Without a handler a notice is only logged.
    void setNoticeHandler(NoticeHandler handler);
    // The validator kept for the player's state; "" when there is none.
    const std::string& stateValidator() const { return stateValidator_; }
    void forgetStateValidator() { stateValidator_.clear(); }

    // Sends GET base URL + "/" + route + arguments and returns at once. The
    // route is the request's literal head, such as "messages/create"; the
    // arguments are its segments, each after a "/". `onAnswer`, when given,
    // hears what became of this request once its answer has been handled.
    void sendRequest(std::string route, std::string arguments, OnAnswer onAnswer = {},
                     Failure failure = Failure::Announced);

    // An answer that belongs to no request this layer sent (tests, and
    // answers delivered by hand): handled like any other, told to no one.
    void onHttpRequestCompleted(std::string body, AnswerTo answerTo = AnswerTo::OtherRequest);

  private:
    // A request under way, kept until its answer is handled, so that it can
    // be sent again after a new token.
    struct Sent {
        std::string route;
        std::string arguments;
        OnAnswer onAnswer;
        Failure failure = Failure::Announced;
        bool repeated = false;
        // The validator this request named; "" when it asked in full.
        std::string validator;
    };

    Http() = default;
    void dispatch(Sent sent);
    void complete(Sent sent, const Response& response);
    RequestOutcome handle(std::string body, AnswerTo answerTo, Failure failure = Failure::Announced);
    // A state answer's validator is kept with the state it names.
    void keepValidator(const Sent& sent, const Response& response, const RequestOutcome& outcome);
    RequestOutcome onRegistrationAnswer(const rapidjson::Value& document);
    RequestOutcome onRefusal(const rapidjson::Value& document, const std::string& notice, Failure failure);
    // The 401 road: registers again and sends the waiting requests anew.
    void awaitNewToken(Sent sent);
    void onNewToken(const RequestOutcome& outcome, int previousPlayer);
    static void engineTransport(const Request& request, const std::string& route, BodyCallback done);

    Transport transport_;
    NamesHandler namesHandler_;
    NoticeHandler noticeHandler_;
    std::string stateValidator_;
    // The requests that met a 401, waiting for the registration sent again.
    std::vector<Sent> awaitingToken_;
};
