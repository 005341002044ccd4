#include "net/Http.h"

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "net/GameEvents.h"
#include "net/StateImport.h"
#include "util/AccessToken.h"
#include "util/Json.h"
#include "util/Session.h"

namespace {

const char* const kRegistrationRoute = "game/register";
constexpr long kUnauthorized = 401;

std::string& baseUrl() {
    static std::string url;
    return url;
}

void raise(const char* event) { engine::Director::instance().eventDispatcher().dispatchCustomEvent(event); }

void fail(const std::string& reason) {
    engine::log(engine::LogLevel::Warning, "http", reason);
    raise(events::kUpdateFailed);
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

void Http::setTransport(Transport transport) { transport_ = std::move(transport); }

void Http::setNamesHandler(NamesHandler handler) { namesHandler_ = std::move(handler); }

void Http::sendRequest(std::string route, std::string arguments) {
    Request request{baseUrl() + "/" + route + arguments, ""};
    if (AccessToken::has()) request.authorization = "Bearer " + AccessToken::get();
    AnswerTo answerTo = route == kRegistrationRoute ? AnswerTo::Registration : AnswerTo::OtherRequest;
    BodyCallback done = [answerTo](const std::string& body) {
        Http::getInstance()->onHttpRequestCompleted(body, answerTo);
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
    engine::HttpClient::instance().get(
        request.url, std::move(headers),
        [route, done = std::move(done)](const engine::HttpResponse& response) {
            // A failed transfer and a refused token (401) count as no answer.
            // Any other status is not examined: a body that parses is used
            // whatever it is, and an error page normally fails to parse. The
            // URL stays out of the log.
            if (!response.succeeded) {
                engine::log(engine::LogLevel::Warning, "http", response.error + " for " + route);
                return done(std::string());
            }
            std::string status = "status " + std::to_string(response.status) + " for " + route;
            if (response.status == kUnauthorized) {
                engine::log(engine::LogLevel::Warning, "http", status);
                return done(std::string());
            }
            if (response.status < 200 || response.status >= 300)
                engine::log(engine::LogLevel::Info, "http", status);
            done(response.body);
        });
}

void Http::onHttpRequestCompleted(std::string body, AnswerTo answerTo) {
    if (body.empty()) return fail("no answer");
    // Whatever follows the document's last closing bracket (a proxy's
    // trailer, stray bytes) is not part of it.
    size_t last = body.find_last_of("]}");
    if (last == std::string::npos) return fail("the answer is not JSON");
    body.resize(last + 1);
    rapidjson::Document document;
    if (!json::parse(body, document)) return fail("the answer is not JSON");

    if (document.IsArray()) {
        if (namesHandler_) namesHandler_(document);
        raise(events::kDataUpdated);
        return;
    }
    if (!document.IsObject()) return fail("the answer is neither a list nor an object");
    // An error page or any other answer that happens to hold a player id
    // must not make this device that player.
    if (answerTo == AnswerTo::Registration) return onRegistrationAnswer(document);
    StateImport::import(document);
}

void Http::onRegistrationAnswer(const rapidjson::Value& document) {
    const rapidjson::Value* player = json::object(document, "player");
    int id = player ? json::getInt(*player, "id") : 0;
    if (id <= 0) return fail("the registration was refused");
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
}
