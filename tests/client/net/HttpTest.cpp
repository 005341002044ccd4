#include "net/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/app/GameFixture.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"
#include "engine/PushClient.h"
#include "net/ServerSide.h"
#include "store/ForumModel.h"
#include "store/VillageModel.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "util/AccessToken.h"
#include "util/DeviceAccount.h"

namespace {

using testing_support::GameTest;
using Events = std::vector<std::string>;

const std::string kToken = "5f0c2a9e7b31d4c8a6e2f19b0d7c3a5e8f1b2c4d6e9a0b3c5d7e8f1a2b4c6d8e";
const std::string kOldToken(64, 'a');

// The whole text of a file, "" when it cannot be read.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HttpAnswerTest : public GameTest {
  protected:
    // Sends a registration and delivers `body` as its answer.
    void answerRegistration(const std::string& body) {
        ServerSide::getInstance()->registerPlayer("Ann", "dev-1");
        pending.back()(body);
    }
};

// Answers that are not a game document, before and after registration
// alike: each ends in exactly one "Update Failed" and changes nothing.
TEST_F(HttpAnswerTest, UnusableAnswersFailOnce) {
    const std::string bodies[] = {
        "",
        "<html><body><h1>502 Bad Gateway</h1></body></html>",
        "<html><style>h1{color:red}</style><h1>Error</h1></html>",
        "Internal Server Error",
        "{\"player\":{\"id\":5}",  // cut off
        "[\"\xff\xfe\"]",          // not UTF-8
        "\"a string}\"",
        "5]",
        std::string(300000, '{'),
    };
    for (bool registered : {false, true}) {
        if (registered) registerAs(8);
        for (const std::string& body : bodies) {
            raised.clear();
            answer(body);
            EXPECT_EQ(raised, Events{events::kUpdateFailed}) << body.substr(0, 60);
            EXPECT_EQ(engine::Settings::instance().getInteger("player_id"), registered ? 8 : 0);
            EXPECT_TRUE(game().getNames().empty());
        }
    }
}

TEST_F(HttpAnswerTest, NamesListsAppendToTheTakenNames) {
    answer(R"([{"name":"Ann"},{"name":"Bo"}])");
    // Whatever trails the last bracket is not part of the document.
    answer("[{\"name\":\"Cy\"}]\r\n0\r\n");
    EXPECT_EQ(raised, (Events{events::kDataUpdated, events::kDataUpdated}));
    EXPECT_EQ(game().getNames(), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
    answer(R"([{"name":"Ann"},{"name":"Bo"}])");
    EXPECT_EQ(game().getNames().size(), 5u);
}

// A deeply nested answer is parsed without recursion: no stack to exhaust.
TEST_F(HttpAnswerTest, DeepNestingIsParsedWithoutRecursion) {
    const size_t depth = 200000;
    answer(std::string(depth, '[') + std::string(depth, ']'));
    EXPECT_EQ(raised, Events{events::kDataUpdated});
    EXPECT_TRUE(game().getNames().empty());
}

TEST_F(HttpAnswerTest, RegistrationAnswers) {
    struct Case {
        const char* body;
        int id;  // 0: refused
    };
    const Case cases[] = {
        {R"({"player":{"id":17}})", 17},
        {R"({"player":{"id":17,"name":"Ann"}} trailing bytes)", 17},
        {R"({"player":{"id":0}})", 0},
        {R"({"player":{}})", 0},
        {R"({"player":{"id":null}})", 0},
        {R"({"player":{"id":"17"}})", 0},
        {R"({"player":{"id":17.5}})", 0},
        {R"({"player":{"id":4294967313}})", 0},  // 17 beyond 32 bits
        {R"({"player":{"id":-17}})", 0},
        {R"({"player":17})", 0},
        {R"({"time":"2024-01-01 00:00:00","villages":[]})", 0},
    };
    for (const Case& c : cases) {
        engine::Settings::instance().setInteger("player_id", 0);
        game().setPlayerId(0);
        raised.clear();
        answerRegistration(c.body);
        EXPECT_EQ(raised, Events{c.id ? events::kRegistered : events::kUpdateFailed}) << c.body;
        EXPECT_EQ(engine::Settings::instance().getInteger("player_id"), c.id) << c.body;
        EXPECT_EQ(game().getPlayerId(), c.id) << c.body;
    }
}

// The registration's answer brings the token; it is kept before
// "Registered" is raised, so the downloads set off by that event carry it
// already, and from then on every request does. None did before.
TEST_F(HttpAnswerTest, TheRegistrationsTokenGoesWithEveryLaterRequest) {
    std::string keptWhenRegistered = "<not raised>";
    engine::Director::instance().eventDispatcher().addCustomListener(
        events::kRegistered, [&](engine::CustomEvent&) { keptWhenRegistered = AccessToken::get(); });
    ServerSide& link = *ServerSide::getInstance();
    link.getPlayersNames();
    answerRegistration(R"({"time":"2024-05-01 10:00:00","player":{"id":17},"token":")" + kToken + R"("})");
    EXPECT_EQ(raised, Events{events::kRegistered});
    EXPECT_EQ(keptWhenRegistered, kToken);
    EXPECT_EQ(game().getPlayerId(), 17);

    link.getWorldData();
    link.updateGameData();
    link.sendMessage(3, "Hi", "there");
    link.forumThreadsForAlliance(0);
    const std::string bearer = "Bearer " + kToken;
    EXPECT_EQ(authorizations, (std::vector<std::string>{"", "", bearer, bearer, bearer, bearer}));

    // Only the token file holds it: not the store, the settings or a log.
    EXPECT_EQ(contentsOf(folder.file("token")), kToken);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().filename() == "token") continue;
        EXPECT_EQ(contentsOf(entry.path()).find(kToken), std::string::npos) << entry.path();
    }
}

// Whatever the answer brings in place of a valid token, the player id
// alone serves (a server from before tokens sends none), and a token kept
// from before is dropped. A refused registration changes nothing.
TEST_F(HttpAnswerTest, RegistrationTokens) {
    struct Case {
        const char* name;
        std::string token;  // the "token" member as JSON text; empty: none
        bool kept;
    };
    const Case cases[] = {
        {"a valid token", '"' + kToken + '"', true},
        {"no token member", "", false},
        {"cut short", '"' + kToken.substr(1) + '"', false},
        {"one digit more", '"' + kToken + "0\"", false},
        {"upper case", "\"" + std::string(64, 'A') + '"', false},
        {"a NUL after it", '"' + kToken + "\\u0000ff\"", false},
        {"a number", "12345", false},
        {"null", "null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessToken::store(kOldToken);
        game().setPlayerId(0);
        raised.clear();
        answerRegistration(R"({"player":{"id":17})" + (c.token.empty() ? "" : ",\"token\":" + c.token) + "}");
        EXPECT_EQ(raised, Events{events::kRegistered});
        EXPECT_EQ(game().getPlayerId(), 17);
        EXPECT_EQ(AccessToken::get(), c.kept ? kToken : "");
        EXPECT_EQ(contentsOf(folder.file("token")), c.kept ? kToken : "");
    }

    AccessToken::store(kOldToken);
    raised.clear();
    answerRegistration(R"({"player":{"id":0},"token":")" + kToken + R"("})");
    EXPECT_EQ(raised, Events{events::kUpdateFailed});
    EXPECT_EQ(AccessToken::get(), kOldToken);
}

// An answer to anything but a registration never names this device's
// player, whatever "player" member it holds: an error page in reply to the
// names list, a state document, before registration and after it.
TEST_F(HttpAnswerTest, OnlyTheRegistrationsAnswerSetsThePlayer) {
    struct Request {
        const char* name;
        void (*send)();
    };
    const Request requests[] = {
        {"names list", [] { ServerSide::getInstance()->getPlayersNames(); }},
        {"player state", [] { ServerSide::getInstance()->updateGameData(); }},
        {"world", [] { ServerSide::getInstance()->getWorldData(); }},
        {"letter", [] { ServerSide::getInstance()->sendMessage(3, "Hi", "game/register"); }},
    };
    // Nor does such an answer bring a token, whatever "token" member it holds.
    const std::string bodies[] = {
        R"({"player":{"id":999},"token":")" + kToken + R"("})",
        R"({"error":"not found","player":{"id":999}})",
        R"({"villages":[{"id":4,"name":"Oak"}],"player":{"id":999,"golds":70},"token":")" + kToken + R"("})",
    };
    for (int stored : {0, 8}) {
        registerAs(stored);
        for (const Request& request : requests) {
            for (const std::string& body : bodies) {
                SCOPED_TRACE(std::string(request.name) + ", player " + std::to_string(stored) + ": " + body);
                raised.clear();
                request.send();
                pending.back()(body);
                EXPECT_EQ(raised, Events{events::kDataUpdated});
                EXPECT_EQ(engine::Settings::instance().getInteger("player_id"), stored);
                EXPECT_EQ(game().getPlayerId(), stored);
                EXPECT_EQ(AccessToken::get(), stored ? kDeviceToken : "");
            }
        }
    }
    // The state document's "player" still carries the account values.
    EXPECT_EQ(game().getGolds(), 70);

    answerRegistration(R"({"player":{"id":999}})");
    EXPECT_EQ(raised.back(), events::kRegistered);
    EXPECT_EQ(game().getPlayerId(), 999);
}

// Each request's own caller hears what became of it: taken, refused (the
// answer imported all the same, but no event raised and the notice shown),
// or failed. A refusal is known by its "notice" alone: an answer without one
// is taken, exactly as a server that knows no notices would have it.
TEST_F(HttpAnswerTest, EachCallerHearsWhatBecameOfItsOwnRequest) {
    registerAs(8);
    std::vector<std::string> notices;
    Http::getInstance()->setNoticeHandler(
        [&notices](const std::string& notice) { notices.push_back(notice); });
    struct Case {
        const char* name;
        std::string body;
        RequestOutcome::Kind kind;
        std::string notice;
        Events raised;
        int stored;  // the village's wood afterwards
    };
    const Case cases[] = {
        {"taken",
         R"({"villages":[{"id":4,"name":"Oak","wood":30}]})",
         RequestOutcome::Kind::Done,
         "",
         {events::kDataUpdated},
         30},
        {"refused with a notice",
         R"({"villages":[{"id":4,"name":"Oak","wood":40}],"notice":"Not enough stone."})",
         RequestOutcome::Kind::Refused,
         "Not enough stone.",
         {},
         40},
        {"a notice that is no text counts as none",
         R"({"villages":[{"id":4,"name":"Oak","wood":50}],"notice":7})",
         RequestOutcome::Kind::Done,
         "",
         {events::kDataUpdated},
         50},
        {"a refused forum post keeps no list",
         R"({"threads":[{"id":3,"title":"x"}],"notice":"A title is needed."})",
         RequestOutcome::Kind::Refused,
         "A title is needed.",
         {},
         50},
        {"no answer", "", RequestOutcome::Kind::Failed, "", {events::kUpdateFailed}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raised.clear();
        notices.clear();
        std::vector<RequestOutcome> heard;
        ServerSide::getInstance()->trainUnit(4, 301, 5,
                                             [&heard](const RequestOutcome& o) { heard.push_back(o); });
        pending.back()(c.body);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].kind, c.kind);
        EXPECT_EQ(heard[0].notice, c.notice);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(notices,
                  c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.notice});
        EXPECT_EQ(static_cast<int>(VillageModel::getVillage(4).wood), c.stored);
        EXPECT_TRUE(ForumModel::getInstance()->getThreads().empty());
    }
    Http::getInstance()->setNoticeHandler({});
}

// A refused registration is a failed update, as it always was, and its
// caller learns the server's reason.
TEST_F(HttpAnswerTest, ARefusedRegistrationTellsItsCallerWhy) {
    std::vector<RequestOutcome> heard;
    ServerSide::getInstance()->registerPlayer("ALDRIC", "dev-1",
                                              [&heard](const RequestOutcome& o) { heard.push_back(o); });
    pending.back()(R"({"player":{"id":0},"notice":"That name is taken."})");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, RequestOutcome::Kind::Refused);
    EXPECT_EQ(heard[0].notice, "That name is taken.");
    EXPECT_EQ(raised, Events{events::kUpdateFailed});
    EXPECT_EQ(game().getPlayerId(), 0);
}

// A 401 is the server asking the device to prove itself anew: it registers
// once more with the name and code it registered with, and every request
// that met the 401 goes again with the new token. Nothing is registered
// twice for a burst of 401s, and a request refused a second time fails.
class NewTokenTest : public HttpAnswerTest {
  protected:
    void SetUp() override {
        HttpAnswerTest::SetUp();
        engine::PushClient::instance().init(folder.path(), "feedc0de");
        registerAs(8);
        DeviceAccount::remember(8, "Ann Lee");
    }
    static Http::Response refusedToken() {
        return Http::Response(401, "this request needs the bearer token");
    }
    std::string registration() const { return "https://game.test/game/register/Ann%20Lee/feedc0de"; }

    std::vector<RequestOutcome> heard;
    OnAnswer record() {
        return [this](const RequestOutcome& o) { heard.push_back(o); };
    }
};

TEST_F(NewTokenTest, A401RegistersOnceAndSendsEveryWaitingRequestAgain) {
    ServerSide::getInstance()->updateGameData(record());
    ServerSide::getInstance()->sendMessage(3, "Hi", "x", record());
    pending[0](refusedToken());
    pending[1](refusedToken());
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], registration());
    EXPECT_TRUE(heard.empty()) << "the callers wait for the repeated requests";

    pending[2](R"({"player":{"id":8},"token":")" + kToken + R"("})");
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[3], sent[0]);
    EXPECT_EQ(sent[4], sent[1]);
    EXPECT_EQ(authorizations[3], "Bearer " + kToken);
    EXPECT_EQ(authorizations[4], "Bearer " + kToken);
    EXPECT_EQ(AccessToken::get(), kToken);
    EXPECT_EQ(game().getPlayerId(), 8);

    pending[3](R"({"villages":[{"id":4,"name":"Oak"}]})");
    pending[4](refusedToken());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].kind, RequestOutcome::Kind::Done);
    EXPECT_EQ(heard[1].kind, RequestOutcome::Kind::Failed) << "a second 401 is not asked about again";
    EXPECT_TRUE(heard[1].unauthorized);
    EXPECT_EQ(sent.size(), 5u);
}

TEST_F(NewTokenTest, WithoutANewTokenForTheSamePlayerTheWaitingRequestsFail) {
    struct Case {
        const char* name;
        bool nameKnown;
        std::string registrationAnswer;  // "" when no registration goes out
        bool unauthorized;
    };
    const Case cases[] = {
        {"no name to register with", false, "", true},
        {"the registration is refused", true, R"({"player":{"id":0},"notice":"That name is taken."})", true},
        {"the registration gets no answer", true, "<html>502</html>", false},
        {"the world was made anew: another player", true,
         R"({"player":{"id":31},"token":")" + kToken + R"("})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registerAs(8);
        if (c.nameKnown) {
            DeviceAccount::remember(8, "Ann Lee");
        } else {
            DeviceAccount::forget();
            game().setPlayerId(8);
        }
        sent.clear();
        pending.clear();
        heard.clear();
        ServerSide::getInstance()->updateGameData(record());
        pending[0](refusedToken());
        if (!c.registrationAnswer.empty()) {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[1], registration());
            pending[1](c.registrationAnswer);
        }
        EXPECT_EQ(sent.size(), c.registrationAnswer.empty() ? 1u : 2u) << "nothing is sent again";
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].kind, RequestOutcome::Kind::Failed);
        EXPECT_EQ(heard[0].unauthorized, c.unauthorized);
    }
}

// The player's state is asked for with the validator of the state last
// imported; a 304 to that is done with nothing imported or raised. Only the
// player's own state names one, and a state without one, or a new player,
// forgets it.
TEST_F(HttpAnswerTest, ThePlayersStateIsAskedForWithTheValidatorOfTheLastState) {
    registerAs(8);
    ServerSide& link = *ServerSide::getInstance();
    std::vector<RequestOutcome> outcomes;
    auto hear = [&outcomes](const RequestOutcome& outcome) { outcomes.push_back(outcome); };
    auto answerWith = [this](long status, const std::string& body, const std::string& validator) {
        Http::Response response(status, body);
        response.validator = validator;
        pending.back()(response);
    };
    const std::string state = R"({"villages":[{"id":4,"name":"Oak","wood":30}]})";

    link.updateGameData(hear);
    EXPECT_EQ(validators.back(), "") << "nothing is held yet";
    answerWith(200, state, "\"v1\"");
    EXPECT_EQ(Http::getInstance()->stateValidator(), "\"v1\"");

    raised.clear();
    link.updateGameData(hear);
    EXPECT_EQ(validators.back(), "\"v1\"");
    answerWith(304, "", "\"v1\"");
    EXPECT_TRUE(outcomes.back().done());
    EXPECT_TRUE(outcomes.back().unchanged);
    EXPECT_TRUE(raised.empty()) << "an unchanged state announces nothing";
    EXPECT_EQ(VillageModel::getVillage(4).wood, 30);

    // An action never names it, and a 304 to a request that named none
    // has nothing to go by.
    link.sendMessage(3, "Hi", "there", hear);
    EXPECT_EQ(validators.back(), "");
    answerWith(304, "", "");
    EXPECT_EQ(outcomes.back().kind, RequestOutcome::Kind::Failed);
    EXPECT_EQ(raised, Events{events::kUpdateFailed});

    // An action's state with a validator of its own replaces the one held.
    link.sendMessage(3, "Hi", "there", hear);
    answerWith(200, state, "\"v2\"");
    link.updateGameData(hear);
    EXPECT_EQ(validators.back(), "\"v2\"");

    // A state from a server that sends none forgets it.
    answerWith(200, state, "");
    link.updateGameData(hear);
    EXPECT_EQ(validators.back(), "");
    answerWith(200, state, "\"v3\"");
    answerRegistration(R"({"player":{"id":9}})");
    link.updateGameData(hear);
    EXPECT_EQ(validators.back(), "") << "a new player holds no state yet";
}

// A request sent quietly fails to its caller alone: no connection error
// for what the player did not ask for.
TEST_F(HttpAnswerTest, AQuietRequestFailsToItsCallerAlone) {
    registerAs(8);
    const std::string bodies[] = {"", "<h1>502 Bad Gateway</h1>"};
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        raised.clear();
        RequestOutcome heard;
        Http::getInstance()->sendRequest(
            "game/player", "/8", [&heard](const RequestOutcome& outcome) { heard = outcome; },
            Http::Failure::Quiet);
        pending.back()(body);
        EXPECT_EQ(heard.kind, RequestOutcome::Kind::Failed);
        EXPECT_TRUE(raised.empty());
    }
}

// The whole start-up through the engine's real HTTP client and a server on
// loopback: names, registration, then a player state.
class LoopbackHttpTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Http::getInstance()->setTransport({});
        engine::HttpClient::Options options;
        options.connectTimeoutMs = 2000;
        options.totalTimeoutMs = 5000;
        engine::HttpClient::instance().setOptions(options);
    }

    // Drains the main queue, as the frame loop does, until `count` events
    // have been raised.
    bool waitForEvents(size_t count) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (raised.size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::MainQueue::instance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(LoopbackHttpTest, StartUpOverRealHttp) {
    testing_support::LoopbackServer server;
    server.get("/game/players", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"([{"name":"Ann"}])", "application/json");
    });
    server.get(R"(/game/register/([^/]+)/(.*))", [](const httplib::Request& req, httplib::Response& res) {
        bool expected = req.target == "/game/register/Bo%20Lee/dev-1";
        res.set_content(
            expected ? R"({"player":{"id":31},"token":")" + kToken + R"("})" : R"({"player":{"id":0}})",
            "application/json");
    });
    server.get("/game/player/31", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") != "Bearer " + kToken) {
            res.status = 401;
            res.set_content("unknown token", "text/plain");
            return;
        }
        res.set_content(R"({"villages":[{"id":4,"name":"Oak"}],"player":{"golds":70}})", "application/json");
    });
    server.get("/game/world", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content(R"({"error":"down"})", "application/json");
    });
    ASSERT_TRUE(server.start());
    Http::setBaseUrl(server.url(""));
    ServerSide& link = *ServerSide::getInstance();

    link.getPlayersNames();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_TRUE(game().isNameTaken("Ann"));

    link.registerPlayer("Bo Lee", "dev-1");
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(game().getPlayerId(), 31);

    link.updateGameData();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(game().getGolds(), 70);
    EXPECT_EQ(game().getVillageId(), 4);

    // The status is not examined: a JSON body is a state document whatever
    // the status, here one that changes nothing.
    link.getWorldData();
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(raised, (Events{events::kDataUpdated, events::kRegistered, events::kDataUpdated,
                              events::kDataUpdated}));
    EXPECT_EQ(game().getGolds(), 70);
}

// A failed request is logged by its route and status: the names, texts
// and the player code of its arguments stay out of the log.
TEST_F(LoopbackHttpTest, FailedRequestsLogTheirRouteOnly) {
    testing_support::LoopbackServer server;
    server.get(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<h1>Internal Server Error</h1>", "text/html");
    });
    ASSERT_TRUE(server.start());
    testing_support::RefusingPort refusing;
    testing_support::TempDir logFolder;
    const std::string logPath = logFolder.file("game.log");
    ASSERT_TRUE(engine::setLogFile(logPath));

    ServerSide& link = *ServerSide::getInstance();
    for (const std::string& base : {server.url(""), "http://127.0.0.1:" + std::to_string(refusing.port())}) {
        Http::setBaseUrl(base);
        raised.clear();
        link.sendMessage(3, "SecretSubject", "MeetAtTheOldMill");
        link.registerPlayer("Hildegard", "code-7f3a91");
        ASSERT_TRUE(waitForEvents(2));
    }
    engine::setLogFile("");

    std::ifstream in(logPath);
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("status 500 for messages/create"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("for game/register\n"), std::string::npos) << log.str();
    for (const char* secret : {"SecretSubject", "MeetAtTheOldMill", "Hildegard", "code-7f3a91", "/3/"}) {
        EXPECT_EQ(log.str().find(secret), std::string::npos) << secret << " in\n" << log.str();
    }
}

// A 401 is a failed update even when its body would parse as a state, and
// its log line holds the status and the route: not the token, not the path.
TEST_F(LoopbackHttpTest, ARefusedTokenIsAFailedUpdateLoggedByStatusAndRoute) {
    testing_support::LoopbackServer server;
    server.get("/game/player/31", [](const httplib::Request& req, httplib::Response& res) {
        bool known = req.get_header_value("Authorization") == "Bearer " + kToken;
        res.status = known ? 200 : 401;
        std::string golds = known ? "70" : "5";
        res.set_content(R"({"villages":[{"id":4,"name":"Oak"}],"player":{"golds":)" + golds + "}}",
                        "application/json");
    });
    ASSERT_TRUE(server.start());
    Http::setBaseUrl(server.url(""));
    testing_support::TempDir logFolder;
    const std::string logPath = logFolder.file("game.log");
    ASSERT_TRUE(engine::setLogFile(logPath));
    registerAs(31);

    AccessToken::store(kOldToken);
    ServerSide::getInstance()->updateGameData();
    ASSERT_TRUE(waitForEvents(1));
    AccessToken::store(kToken);
    ServerSide::getInstance()->updateGameData();
    ASSERT_TRUE(waitForEvents(2));
    engine::setLogFile("");

    EXPECT_EQ(raised, (Events{events::kUpdateFailed, events::kDataUpdated}));
    EXPECT_EQ(game().getGolds(), 70);
    std::string log = contentsOf(logPath);
    EXPECT_NE(log.find("status 401 for game/player\n"), std::string::npos) << log;
    for (const std::string& secret : {kOldToken, kToken, std::string("/31"), std::string("Bearer")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

TEST_F(LoopbackHttpTest, NoServerIsAFailedUpdate) {
    testing_support::RefusingPort refusing;
    Http::setBaseUrl("http://127.0.0.1:" + std::to_string(refusing.port()));
    ServerSide::getInstance()->getPlayersNames();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(raised, Events{events::kUpdateFailed});
}

}  // namespace
