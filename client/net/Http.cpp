#include "net/Http.h"

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "net/GameEvents.h"
#include "net/StateImport.h"
#include "util/Json.h"
#include "util/Session.h"

namespace {

const char* const kRegistrationRoute = "game/register";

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
    std::string url = baseUrl() + "/" + route + arguments;
    AnswerTo answerTo = route == kRegistrationRoute ? AnswerTo::Registration : AnswerTo::OtherRequest;
    BodyCallback done = [answerTo](const std::string& body) {
        Http::getInstance()->onHttpRequestCompleted(body, answerTo);
    };
    if (transport_) {
        transport_(url, std::move(done));
    } else {
        engineTransport(url, route, std::move(done));
    }
}

void Http::engineTransport(const std::string& url, const std::string& route, BodyCallback done) {
    engine::HttpClient::instance().get(
        url, [route, done = std::move(done)](const engine::HttpResponse& response) {
            // The status is not examined: a body that parses is used whatever it
            // is, and an error page normally fails to parse. Only a failed
            // transfer counts as no answer. The URL stays out of the log.
            if (!response.succeeded) {
                engine::log(engine::LogLevel::Warning, "http", response.error + " for " + route);
            } else if (response.status < 200 || response.status >= 300) {
                engine::log(engine::LogLevel::Info, "http",
                            "status " + std::to_string(response.status) + " for " + route);
            }
            done(response.succeeded ? response.body : std::string());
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
    Session::setPlayerId(id);
    raise(events::kRegistered);
}
