#include "net/Http.h"

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/PushClient.h"
#include "net/GameEvents.h"
#include "net/StateImport.h"
#include "net/UrlEncoding.h"
#include "rules/Notices.h"
#include "store/PlayerModel.h"
#include "util/AccessToken.h"
#include "util/DeviceAccount.h"
#include "util/Json.h"
#include "util/Session.h"

namespace {

const char* const kRegistrationRoute = "game/register";
// The one request a validator is named with: the player's own state.
const char* const kStateRoute = "game/player";
constexpr long kUnauthorized = 401;
constexpr long kNotModified = 304;

std::string& baseUrl() {
    static std::string url;
    return url;
}

void raise(const char* event) { engine::Director::instance().eventDispatcher().dispatchCustomEvent(event); }

RequestOutcome fail(const std::string& reason, Http::Failure failure = Http::Failure::Announced) {
    engine::log(engine::LogLevel::Warning, "http", reason);
    if (failure == Http::Failure::Announced) raise(events::kUpdateFailed);
    return {RequestOutcome::Kind::Failed, ""};
}

// The reason a server gave for not taking an action; "" when it gave none.
std::string noticeOf(const rapidjson::Value& document) {
    const rapidjson::Value* notice = json::member(document, rules::notices::kMember);
    if (!notice || !notice->IsString()) return "";
    return std::string(notice->GetString(), notice->GetStringLength());
}

// The name the device registered its player with: the account file's, else
// the store's record of the player (a device from before the account file).
std::string registeredName(int player) {
    if (DeviceAccount::playerId() == player && !DeviceAccount::playerName().empty())
        return DeviceAccount::playerName();
    return PlayerModel::getPlayer(player).name;
}

}  // namespace

Http* Http::getInstance() {
    static Http instance;
    return &instance;
}

void Http::setBaseUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    baseUrl() = std::move(url);
}

const std::string& Http::getBaseUrl() { return baseUrl(); }

void Http::setTransport(Transport transport) {
    transport_ = std::move(transport);
    awaitingToken_.clear();
    stateValidator_.clear();
}

void Http::setNamesHandler(NamesHandler handler) { namesHandler_ = std::move(handler); }

void Http::setNoticeHandler(NoticeHandler handler) { noticeHandler_ = std::move(handler); }

void Http::sendRequest(std::string route, std::string arguments, OnAnswer onAnswer, Failure failure) {
    Sent sent;
    sent.route = std::move(route);
    sent.arguments = std::move(arguments);
    sent.onAnswer = std::move(onAnswer);
    sent.failure = failure;
    dispatch(std::move(sent));
}

void Http::dispatch(Sent sent) {
    Request request{baseUrl() + "/" + sent.route + sent.arguments, "", ""};
    if (AccessToken::has()) request.authorization = "Bearer " + AccessToken::get();
    sent.validator = sent.route == kStateRoute ? stateValidator_ : "";
    request.validator = sent.validator;
    std::string route = sent.route;
    BodyCallback done = [sent = std::move(sent)](const Response& response) mutable {
        Http::getInstance()->complete(std::move(sent), response);
    };
    if (transport_) {
        transport_(request, std::move(done));
    } else {
        engineTransport(request, route, std::move(done));
    }
}

void Http::engineTransport(const Request& request, const std::string& route, BodyCallback done) {
    engine::HttpClient::Headers headers;
    if (!request.authorization.empty()) headers.push_back("Authorization: " + request.authorization);
    if (!request.validator.empty()) headers.push_back("If-None-Match: " + request.validator);
    engine::HttpClient::instance().get(
        request.url, std::move(headers),
        [route, done = std::move(done)](const engine::HttpResponse& response) {
            // Any status is handed on: the answer's handling decides. The
            // URL stays out of the log.
            if (!response.succeeded) {
                engine::log(engine::LogLevel::Warning, "http", response.error + " for " + route);
                return done(Response());
            }
            if ((response.status < 200 || response.status >= 300) && response.status != kNotModified) {
                std::string status = "status " + std::to_string(response.status) + " for " + route;
                auto level =
                    response.status == kUnauthorized ? engine::LogLevel::Warning : engine::LogLevel::Info;
                engine::log(level, "http", status);
            }
            Response answer(response.status, response.body);
            answer.validator = response.header("ETag");
            done(answer);
        });
}

void Http::complete(Sent sent, const Response& response) {
    bool registration = sent.route == kRegistrationRoute;
    RequestOutcome outcome;
    if (response.status == kUnauthorized) {
        // A refused token: whatever the body holds, it is no document of the
        // game. The first refusal of a request asks for a new token.
        if (!registration && !sent.repeated && Session::hasPlayer()) return awaitNewToken(std::move(sent));
        outcome = fail("the server did not take the device's credentials", sent.failure);
        outcome.unauthorized = true;
    } else if (response.status == kNotModified) {
        // Only a request that named a validator may be told that nothing
        // changed; a 304 to any other has nothing to go by.
        if (sent.validator.empty()) {
            outcome = fail("an answer of no content to a request that named no state", sent.failure);
        } else {
            outcome.unchanged = true;
        }
    } else {
        outcome = handle(response.body, registration ? AnswerTo::Registration : AnswerTo::OtherRequest,
                         sent.failure);
        keepValidator(sent, response, outcome);
    }
    if (sent.onAnswer) sent.onAnswer(outcome);
}

// The validator goes with the state it names: kept when a state came with
// one, forgotten when the player's own state came without one (or could
// not be stored), and forgotten for a new player.
void Http::keepValidator(const Sent& sent, const Response& response, const RequestOutcome& outcome) {
    if (sent.route == kRegistrationRoute) {
        stateValidator_.clear();
        return;
    }
    bool imported = outcome.kind != RequestOutcome::Kind::Failed;
    if (imported && !response.validator.empty()) {
        stateValidator_ = response.validator;
    } else if (sent.route == kStateRoute || !imported) {
        stateValidator_.clear();
    }
}

void Http::onHttpRequestCompleted(std::string body, AnswerTo answerTo) { handle(std::move(body), answerTo); }

RequestOutcome Http::handle(std::string body, AnswerTo answerTo, Failure failure) {
    if (body.empty()) return fail("no answer", failure);
    // Whatever follows the document's last closing bracket (a proxy's
    // trailer, stray bytes) is not part of it.
    size_t last = body.find_last_of("]}");
    if (last == std::string::npos) return fail("the answer is not JSON", failure);
    body.resize(last + 1);
    rapidjson::Document document;
    if (!json::parse(body, document)) return fail("the answer is not JSON", failure);

    if (document.IsArray()) {
        if (namesHandler_) namesHandler_(document);
        raise(events::kDataUpdated);
        return {};
    }
    if (!document.IsObject()) return fail("the answer is neither a list nor an object", failure);
    // An error page or any other answer that happens to hold a player id
    // must not make this device that player.
    if (answerTo == AnswerTo::Registration) return onRegistrationAnswer(document);
    std::string notice = noticeOf(document);
    if (!notice.empty()) return onRefusal(document, notice, failure);
    if (!StateImport::import(document)) return {RequestOutcome::Kind::Failed, ""};
    return {};
}

RequestOutcome Http::onRefusal(const rapidjson::Value& document, const std::string& notice, Failure failure) {
    if (!StateImport::import(document, StateImport::Announce::No))
        return fail("the store refused the answer", failure);
    engine::log(engine::LogLevel::Info, "http", "the server refused the action");
    if (noticeHandler_) noticeHandler_(notice);
    return {RequestOutcome::Kind::Refused, notice};
}

RequestOutcome Http::onRegistrationAnswer(const rapidjson::Value& document) {
    const rapidjson::Value* player = json::object(document, "player");
    int id = player ? json::getInt(*player, "id") : 0;
    if (id <= 0) {
        // The events stay as they always were (a refused registration is a
        // failed update); the caller learns the reason.
        fail("the registration was refused");
        return {RequestOutcome::Kind::Refused, noticeOf(document)};
    }
    // The token is kept before the player is set and "Registered" raised,
    // so that the downloads which follow already carry it. A server from
    // before tokens sends none and asks for none: its player id alone then
    // serves. A token kept from an earlier registration is dropped all the
    // same, since the server has just answered without it.
    const rapidjson::Value* member = json::member(document, "token");
    std::string token =
        member && member->IsString() ? std::string(member->GetString(), member->GetStringLength()) : "";
    if (AccessToken::isValid(token)) {
        AccessToken::store(token);
    } else {
        if (member) engine::log(engine::LogLevel::Warning, "http", "the registration's token is malformed");
        AccessToken::forget();
    }
    Session::setPlayerId(id);
    raise(events::kRegistered);
    return {};
}

// Requests that meet a 401 while the registration is out wait with the
// first; one registration serves them all.
void Http::awaitNewToken(Sent sent) {
    sent.repeated = true;
    awaitingToken_.push_back(std::move(sent));
    if (awaitingToken_.size() > 1) return;
    int player = Session::playerId();
    std::string name = registeredName(player);
    std::string code = engine::PushClient::instance().userId();
    if (name.empty() || code.empty()) {
        engine::log(engine::LogLevel::Warning, "http",
                    "a new token is needed, but the device has no name to ask with");
        RequestOutcome refused{RequestOutcome::Kind::Failed, ""};
        refused.unauthorized = true;
        return onNewToken(refused, player);
    }
    engine::log(engine::LogLevel::Info, "http", "the server asks for a new token; registering again");
    std::string arguments = "/" + url_encode(name) + "/" + url_encode(code);
    Sent registration;
    registration.route = kRegistrationRoute;
    registration.arguments = std::move(arguments);
    registration.onAnswer = [this, player, name](const RequestOutcome& outcome) {
        if (outcome.done() && Session::playerId() == player) DeviceAccount::remember(player, name);
        onNewToken(outcome, player);
    };
    dispatch(std::move(registration));
}

// The same player with a new token: every waiting request goes again. A
// registration that failed, or gave another player (the world was made
// anew), ends them as failures; their paths named the player before.
void Http::onNewToken(const RequestOutcome& outcome, int previousPlayer) {
    std::vector<Sent> waiting = std::move(awaitingToken_);
    awaitingToken_.clear();
    bool renewed = outcome.done() && Session::playerId() == previousPlayer;
    for (Sent& sent : waiting) {
        if (renewed) {
            dispatch(std::move(sent));
            continue;
        }
        RequestOutcome failed = fail("the request could not be sent with a new token", sent.failure);
        failed.unauthorized = outcome.unauthorized || outcome.kind == RequestOutcome::Kind::Refused;
        if (sent.onAnswer) sent.onAnswer(failed);
    }
}
