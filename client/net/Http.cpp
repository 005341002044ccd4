#include "net/Http.h"

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "net/GameEvents.h"
#include "net/StateImport.h"
#include "util/Json.h"
#include "util/Session.h"

namespace {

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

void Http::sendRequest(std::string path) {
    std::string url = baseUrl() + "/" + path;
    BodyCallback done = [](const std::string& body) { Http::getInstance()->onHttpRequestCompleted(body); };
    if (transport_) {
        transport_(url, std::move(done));
    } else {
        engineTransport(url, std::move(done));
    }
}

void Http::engineTransport(const std::string& url, BodyCallback done) {
    engine::HttpClient::instance().get(url, [done = std::move(done)](const engine::HttpResponse& response) {
        // The status is not examined: a body that parses is used whatever it
        // is, and an error page normally fails to parse. Only a failed
        // transfer counts as no answer.
        if (!response.succeeded) {
            engine::log(engine::LogLevel::Warning, "http", response.error + " for " + response.url);
        } else if (response.status < 200 || response.status >= 300) {
            engine::log(engine::LogLevel::Info, "http",
                        "status " + std::to_string(response.status) + " for " + response.url);
        }
        done(response.succeeded ? response.body : std::string());
    });
}

void Http::onHttpRequestCompleted(std::string body) {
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
    // Until this device has a player, the only object it can be sent is the
    // answer to its registration.
    if (!Session::hasPlayer()) return onRegistrationAnswer(document);
    StateImport::import(document);
}

void Http::onRegistrationAnswer(const rapidjson::Value& document) {
    const rapidjson::Value* player = json::object(document, "player");
    int id = player ? json::getInt(*player, "id") : 0;
    if (id <= 0) return fail("the registration was refused");
    Session::setPlayerId(id);
    raise(events::kRegistered);
}
