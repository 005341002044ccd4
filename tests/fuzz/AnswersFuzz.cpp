// Feeds arbitrary bodies to the client's handling of an answer, as the
// transport delivers it: each input once as the answer to a registration and
// once as the answer to any other request. That covers the names list (an
// array, kept by the game manager), the registration's player and token,
// and every object that is not a registration's answer (a state document
// for the import).
//
// Faults besides what the sanitizers see:
//  - an answer that raises no event, or more than one;
//  - "Registered" without a player, or a player set without "Registered";
//  - a token kept that is not a valid one, or that is not what the token
//    file holds;
//  - any answer but a registration's that changes the player or the token.
// Every answer finds the device the same player with the same token, so
// each input starts from one state; the store and the names
// taken start afresh every kFreshStoreEvery inputs.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameManager.h"
#include "fuzz/ClientHarness.h"
#include "net/GameEvents.h"
#include "net/Http.h"
#include "util/AccessToken.h"
#include "util/Session.h"

namespace {

constexpr int kFreshStoreEvery = 200;
constexpr int kPlayerBefore = 7;
const std::string kTokenBefore(64, 'b');

// Both are written to files, which is slow next to the rest: they are
// written again only when the last answer changed them.
void startAsTheSamePlayer() {
    if (Session::playerId() != kPlayerBefore) Session::setPlayerId(kPlayerBefore);
    if (AccessToken::get() != kTokenBefore) AccessToken::store(kTokenBefore);
}

std::string tokenFile(const fuzzing::ClientHarness& harness) {
    std::ifstream in(harness.folder() / "token", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void answerAsRegistration(fuzzing::ClientHarness& harness, std::string_view input) {
    startAsTheSamePlayer();
    harness.clearJournal();
    Http::getInstance()->onHttpRequestCompleted(std::string(input), Http::AnswerTo::Registration);

    const auto& raised = harness.raised();
    if (raised.size() != 1) harness.fail(std::to_string(raised.size()) + " events for a registration", input);
    bool registered = raised.front() == std::string(events::kRegistered);
    int player = Session::playerId();
    if (registered && player <= 0) harness.fail("registered without a player", input);
    if (!registered && player != kPlayerBefore) harness.fail("a player set without registering", input);
    const std::string& token = AccessToken::get();
    if (!registered && token != kTokenBefore) harness.fail("a refused registration changed the token", input);
    if (!token.empty() && !AccessToken::isValid(token)) harness.fail("an invalid token kept", input);
    if (tokenFile(harness) != token) harness.fail("the token file does not hold the token", input);
}

void answerAsOtherRequest(fuzzing::ClientHarness& harness, std::string_view input) {
    startAsTheSamePlayer();
    harness.clearJournal();
    Http::getInstance()->onHttpRequestCompleted(std::string(input), Http::AnswerTo::OtherRequest);

    const auto& raised = harness.raised();
    if (raised.size() != 1) harness.fail(std::to_string(raised.size()) + " events for an answer", input);
    if (raised.front() == std::string(events::kRegistered)) harness.fail("registered by an answer", input);
    if (Session::playerId() != kPlayerBefore) harness.fail("an answer changed the player", input);
    if (AccessToken::get() != kTokenBefore) harness.fail("an answer changed the token", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::ClientHarness harness("answers");
    static int inputs = 0;
    if (++inputs % kFreshStoreEvery == 0) {
        harness.emptyStore();
        GameManager::getInstance()->setArrayList(std::vector<std::string>{});
    }
    std::string_view input(reinterpret_cast<const char*>(data), size);
    answerAsRegistration(harness, input);
    answerAsOtherRequest(harness, input);
    return 0;
}
