// The client's whole network path (Http over the engine's HttpClient, the
// import, the loading and village scenes) against a server that fails on
// purpose, on loopback. Every failure must end the way the screens promise
// ("Try Again" on the loading scene, the connection-error box over the
// village) and leave the store and the settings exactly as they were; the
// way out of the failure must work once the server answers properly again.
// A broken state document that still parses is imported by the rules for
// missing members: each wrong-typed member counts as that member missing.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/LoadingScene.h"
#include "client/scenes/VillageFixture.h"
#include "engine/HttpClient.h"
#include "engine/MainQueue.h"
#include "net/ServerSide.h"
#include "support/ScriptedServer.h"
#include "ui/MiniDialogLayer.h"
#include "util/Session.h"

namespace {

// The client's time-out in these tests; the slow answer takes three times it.
constexpr long kTimeoutMs = 1500;

using testing_support::ScriptedServer;
using Reply = ScriptedServer::Reply;
using Events = std::vector<std::string>;

// The members of the player's state in the order the server writes them,
// each with one record, and the village named as given.
std::vector<std::pair<std::string, std::string>> stateMembers(const std::string& village) {
    return {
        {"villages", R"([{"id": 5, "player_id": 8, "x": 1, "y": 2, "parent_id": 0, "wood": 700, "stone": 600,
                         "iron": 500, "crop": 400, "stores": 8000, "granaries": 8000, "name": ")" +
                         village + R"("}])"},
        {"buildings", R"([{"id": 1, "type": 101, "side": 1, "level": 3, "position": 4, "village_id": 5}])"},
        {"queue", R"([{"village_id": 5, "item": 201, "type": 0, "position": 1,
                       "start": "2090-01-01 00:00:00", "end": "2090-01-01 01:00:00"}])"},
        {"researches", R"([{"village_id": 5, "unit_id": 301, "level": 1, "end": "", "ready": 1}])"},
        {"armies",
         R"([{"unit_id": 301, "count": 10, "level": 0, "from": 5, "village_id": 5, "player_id": 8}])"},
        {"movements", R"([{"type": 1, "from": 5, "target": 9, "source": 5, "package": "",
                           "start": "2090-01-01 00:00:00", "end": "2090-01-01 01:00:00"}])"},
        {"messages", R"([{"id": 1, "is_read": 0, "sender": 3, "receiver": 8, "title": "Hi", "text": "x"}])"},
        {"reports", R"([{"id": 1, "is_read": 1, "title": "Battle", "body": "{}", "created_at": ""}])"},
        {"requests", R"([{"id": 1, "player_id": 8, "alliance_id": 2, "invite": 1}])"},
        {"players", R"([{"id": 8, "alliance_id": 2, "name": "Ann"}, {"id": 3, "name": "Bran"}])"},
        {"alliances", R"([{"id": 2, "player_id": 8, "name": "Red", "description": ""}])"},
        {"winners", R"([{"type": "raid", "player_id": 8, "points": 40, "claimed": 0}])"},
        {"player", R"({"id": 8, "name": "Ann", "golds": 120, "plus": "2090-01-01 00:00:00"})"},
    };
}

std::string documentOf(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string text = "{";
    for (const auto& [key, value] : members) text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + value;
    return text + "}";
}

std::string state(const std::string& village) { return documentOf(stateMembers(village)); }

const char* const kWorld = R"({"map": [{"id": 5, "player_id": 8, "name": "Oak", "x": 1, "y": 2}],
  "players": [{"id": 8, "alliance_id": 2, "name": "Ann"}, {"id": 3, "name": "Bran"}],
  "alliances": [{"id": 2, "player_id": 8, "name": "Red", "description": ""}]})";

const char* const kErrorPage =
    "<html><head><title>500 Internal Server Error</title><style>h1 {color: red}</style></head>"
    "<body><h1>Internal Server Error</h1><script>var retry = {after: 30};</script></body></html>";

// A body that would empty the player's village, were it ever taken for an
// answer: what each failed transfer below carries.
const char* const kWipe = R"({"villages": []})";

std::string randomBytes(size_t count) {
    std::mt19937 generator(20240501);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every table of the store, its schema and its rows with each value's type,
// in a text two dumps can be compared by.
std::string dumpStore() {
    Database* store = Database::getInstance();
    sqlite3* db = store->connect();
    if (!db) return "<no store>";
    std::string out = store->inTransaction() ? "<in a transaction>\n" : "";
    auto each = [db](const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return false;
        while (sqlite3_step(statement) == SQLITE_ROW) row(statement);
        sqlite3_finalize(statement);
        return true;
    };
    auto text = [](sqlite3_stmt* statement, int column) {
        const unsigned char* value = sqlite3_column_text(statement, column);
        return value ? std::string(reinterpret_cast<const char*>(value),
                                   sqlite3_column_bytes(statement, column))
                     : std::string("NULL");
    };
    std::vector<std::string> tables;
    each("SELECT type, name, sql FROM sqlite_master ORDER BY type, name", [&](sqlite3_stmt* s) {
        out += text(s, 0) + " " + text(s, 1) + ": " + text(s, 2) + "\n";
        if (text(s, 0) == "table") tables.push_back(text(s, 1));
    });
    for (const std::string& table : tables) {
        out += "[" + table + "]\n";
        bool read = each("SELECT * FROM \"" + table + "\" ORDER BY rowid", [&](sqlite3_stmt* s) {
            for (int column = 0; column < sqlite3_column_count(s); ++column)
                out += std::to_string(sqlite3_column_type(s, column)) + ":" + text(s, column) + "|";
            out += "\n";
        });
        if (!read) out += "<unreadable>\n";
    }
    return out;
}

class FaultMatrixTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        VillageTest::SetUp();
        ASSERT_TRUE(server.start());
        Http::setBaseUrl(server.url());
        Http::getInstance()->setTransport({});
        // Short limits keep the slow case short; the body limit stays the
        // game's own.
        savedOptions = engine::HttpClient::instance().options();
        engine::HttpClient::Options options = savedOptions;
        options.connectTimeoutMs = 2000;
        options.totalTimeoutMs = kTimeoutMs;
        engine::HttpClient::instance().setOptions(options);
        // The settings live in a file here, holding the player and a clock
        // offset that a wrong "time" must not move.
        ASSERT_TRUE(engine::Settings::instance().open(folder.file("settings")));
        registerAs(kPlayer);
        Session::setTimeDiff(250);
        // The village scene drops every listener when it reloads; the
        // observer hears every event all the same.
        dispatcher().setCustomEventObserver([this](const std::string& name) {
            for (const char* answer : {events::kDataUpdated, events::kUpdateFailed, events::kForumLoaded})
                if (name == answer) heard.push_back(name);
        });
    }

    void TearDown() override {
        dispatcher().setCustomEventObserver({});
        server.stop();
        // Nothing may reach the next test: the failures of transfers still
        // under way are waited for and dropped.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (engine::HttpClient::instance().inFlight() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine::MainQueue::instance().drain();
        engine::HttpClient::instance().setOptions(savedOptions);
        VillageTest::TearDown();
    }

    // Runs frames until `count` more answers have been heard; false after
    // a deadline well beyond the client's time-out.
    bool awaitAnswers(size_t count) {
        size_t target = heard.size() + count;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (heard.size() < target) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        frame();  // the scene change an answer asked for
        return heard.size() == target;
    }

    // What a failed request must leave as it was.
    struct Snapshot {
        std::string store;
        std::string settings;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() {
        engine::Settings::instance().flush();
        return {dumpStore(), contentsOf(folder.file("settings"))};
    }

    // The player's village "Oak" in the store and on the screen.
    void showOak() {
        answer(state("Oak"));
        show(GameManager::kOuterVillage);
        heard.clear();
    }

    static engine::Node* errorBox() {
        MasterScene* layer = village();
        engine::Scene* scene = engine::Director::instance().runningScene();
        return layer && scene ? scene->findChildByTag(MiniDialogLayer::kConnectionErrorTag) : nullptr;
    }

    // The server as it answers when all is well: the village renamed, so
    // that a recovery shows on the screen.
    void answerProperly() {
        server.setRefusing(false);
        ASSERT_TRUE(server.start());
        server.setScript([](const ScriptedServer::Request& request) {
            return ScriptedServer::http(200, request.path == "/game/world" ? kWorld : state("Birch"));
        });
    }

    ScriptedServer server;
    engine::HttpClient::Options savedOptions;
    Events heard;
};

// The ways a request can fail, each breaking the server for whatever it is
// asked next.
struct Fault {
    const char* name;
    std::function<void(ScriptedServer&)> apply;
};

void answerAll(ScriptedServer& server, Reply reply) {
    server.setScript([reply](const ScriptedServer::Request&) { return reply; });
}

std::vector<Fault> faults() {
    const std::string full = state("Oak");
    // A whole document, then padding the reset cuts into: a client that
    // took the bytes received for the answer would read the document.
    const std::string wipeThenPadding = kWipe + std::string(256 * 1024, ' ');
    Reply slow = ScriptedServer::http(200, kWipe);
    slow.delay = std::chrono::milliseconds(kTimeoutMs * 3);
    Reply closedInBody = ScriptedServer::http(200, wipeThenPadding);
    closedInBody.cutAfter = closedInBody.bytes.size() / 2;
    // Only a trailing space is missing when the reset comes.
    const std::string wipeAndSpace = std::string(kWipe) + " ";
    Reply resetAtTheEnd = ScriptedServer::resetInBody(200, wipeAndSpace, wipeAndSpace.size() - 1);
    return {
        {"the server stopped: nothing listens", [](ScriptedServer& s) { s.stop(); }},
        {"connections reset as soon as they are accepted", [](ScriptedServer& s) { s.setRefusing(true); }},
        {"500 with an HTML page",
         [](ScriptedServer& s) { answerAll(s, ScriptedServer::http(500, kErrorPage, "text/html")); }},
        {"a document cut before its last brace",
         [full](ScriptedServer& s) {
             answerAll(s, ScriptedServer::http(200, full.substr(0, full.size() - 1)));
         }},
        {"a document cut in its middle",
         [full](ScriptedServer& s) {
             answerAll(s, ScriptedServer::http(200, full.substr(0, full.size() / 2)));
         }},
        {"random bytes for a body",
         [](ScriptedServer& s) { answerAll(s, ScriptedServer::http(200, randomBytes(4096))); }},
        {"random bytes and no HTTP at all",
         [](ScriptedServer& s) { answerAll(s, Reply{randomBytes(4096)}); }},
        {"a 20 MiB document",
         [](ScriptedServer& s) {
             answerAll(s, ScriptedServer::http(
                              200, R"({"villages": [], "pad": ")" + std::string(20 << 20, 'x') + "\"}"));
         }},
        {"a 20 MiB document of undeclared length, read until the close",
         [](ScriptedServer& s) {
             answerAll(s,
                       Reply{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                             R"({"villages": [], "pad": ")" +
                             std::string(20 << 20, 'x') + "\"}"});
         }},
        {"an answer slower than the time-out", [slow](ScriptedServer& s) { answerAll(s, slow); }},
        {"a reset half-way through the body",
         [wipeThenPadding](ScriptedServer& s) {
             answerAll(s, ScriptedServer::resetInBody(200, wipeThenPadding, wipeThenPadding.size() / 2));
         }},
        {"a reset before the body's last byte",
         [resetAtTheEnd](ScriptedServer& s) { answerAll(s, resetAtTheEnd); }},
        {"the connection closed half-way through the body",
         [closedInBody](ScriptedServer& s) { answerAll(s, closedInBody); }},
    };
}

// In the village: one request for the player's state (as a countdown or an
// action sends it) meets the fault, the box comes up over the unchanged
// village, and its "Reload" brings the new state once the server is mended.
TEST_F(FaultMatrixTest, AFailedRequestInTheVillageShowsTheBoxAndReloadRecovers) {
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        answerProperly();
        showOak();
        ASSERT_NE(village(), nullptr);
        Snapshot before = snapshot();

        fault.apply(server);
        ServerSide::getInstance()->updateGameData();
        ASSERT_TRUE(awaitAnswers(1));
        EXPECT_EQ(heard, Events{events::kUpdateFailed});
        ASSERT_NE(errorBox(), nullptr);
        EXPECT_TRUE(shows(MiniDialogLayer::kConnectionErrorTitle, errorBox()));
        EXPECT_TRUE(shows("Oak"));
        EXPECT_EQ(snapshot(), before);

        answerProperly();
        heard.clear();
        tap(button("Reload", errorBox()));
        ASSERT_TRUE(awaitAnswers(1));
        EXPECT_EQ(heard, Events{events::kDataUpdated});
        EXPECT_TRUE(shows("Birch"));
        EXPECT_EQ(errorBox(), nullptr);
        ASSERT_FALSE(server.requests().empty());
        EXPECT_EQ(server.requests().back().path, "/game/player/8");
        EXPECT_NE(server.requests().back().head.find("\r\nAuthorization: Bearer " + kDeviceToken),
                  std::string::npos);
    }
}

// On the loading scene of a returning player: both downloads meet the
// fault, "Try Again" shows with the store as it was, and pressing it opens
// the village once the server is mended.
TEST_F(FaultMatrixTest, FailedDownloadsAtLaunchOfferTryAgainWhichRecovers) {
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        answerProperly();
        answer(state("Oak"));
        Snapshot before = snapshot();
        heard.clear();

        fault.apply(server);
        director().run(LoadingScene::createScene());  // it sends its two downloads at once
        ASSERT_TRUE(awaitAnswers(2));
        EXPECT_EQ(heard, (Events{events::kUpdateFailed, events::kUpdateFailed}));
        auto* loading = dynamic_cast<LoadingScene*>(director().runningScene()->children().front().get());
        ASSERT_NE(loading, nullptr);
        engine::Node* retry = loading->findChildByName(LoadingScene::kRetryMenuName);
        ASSERT_NE(retry, nullptr);
        EXPECT_TRUE(retry->isVisibleOnScreen());
        EXPECT_EQ(village(), nullptr);
        EXPECT_EQ(snapshot(), before);

        answerProperly();
        heard.clear();
        tap(retry->children().front().get());
        ASSERT_TRUE(awaitAnswers(2));
        frame();
        ASSERT_NE(village(), nullptr);
        EXPECT_TRUE(shows("Birch"));
        director().reset();
    }
}

// Two requests in flight, answered in the reverse order: the second (the
// player's state) first, then the first (the world) with an error page.
// The failure shows the box over the village the second answer drew, and
// the store keeps what that answer brought.
TEST_F(FaultMatrixTest, AFailureArrivingAfterALaterRequestsAnswerKeepsThatAnswer) {
    showOak();
    server.setScript([](const ScriptedServer::Request& request) {
        if (request.path != "/game/world") return ScriptedServer::http(200, state("Elm"));
        Reply late = ScriptedServer::http(500, kErrorPage, "text/html");
        late.held = true;
        return late;
    });
    ServerSide::getInstance()->getWorldData();
    ServerSide::getInstance()->updateGameData();
    ASSERT_TRUE(awaitAnswers(1));
    EXPECT_EQ(heard, Events{events::kDataUpdated});
    EXPECT_TRUE(shows("Elm"));
    Snapshot afterSecond = snapshot();

    server.release();
    ASSERT_TRUE(awaitAnswers(1));
    EXPECT_EQ(heard, (Events{events::kDataUpdated, events::kUpdateFailed}));
    EXPECT_NE(errorBox(), nullptr);
    EXPECT_TRUE(shows("Elm"));
    EXPECT_EQ(snapshot(), afterSecond);

    answerProperly();
    tap(button("Reload", errorBox()));
    ASSERT_TRUE(awaitAnswers(1));
    EXPECT_TRUE(shows("Birch"));
}

// A state document that parses but carries a wrong value in a member reads
// as the same document without that member (an array of things that are
// no records as an empty one): the import rules for missing members decide,
// nothing crashes, and a villages member that is no list leaves the village
// on the screen. Every member the server writes is tried, plus "time" and
// "map" added to the state.
TEST_F(FaultMatrixTest, WrongTypesInAStateDocumentReadAsTheMemberMissing) {
    struct Wrong {
        const char* json;
        const char* asIf;  // what the member reads as; null: as if missing
    };
    const Wrong wrongs[] = {
        {"null", nullptr},
        {"\"text\"", nullptr},
        {"7", nullptr},
        {"-1.5e300", nullptr},
        {R"({"id": 5, "name": "Oak"})", nullptr},
        {R"([1, "x", null, [], true])", "[]"},
    };
    std::vector<std::string> keys;
    for (const auto& [key, value] : stateMembers("Oak")) keys.push_back(key);
    keys.push_back("time");
    keys.push_back("map");
    keys.push_back("");  // every member at once

    // The store and settings after the document, imported on a fresh Oak.
    auto outcome = [this](const std::string& document) {
        showOak();
        answer(document);
        return snapshot();
    };
    for (const std::string& key : keys) {
        for (const Wrong& wrong : wrongs) {
            SCOPED_TRACE((key.empty() ? std::string("every member") : key) + " = " + wrong.json);
            std::vector<std::pair<std::string, std::string>> broken, reference;
            for (const auto& [member, value] : stateMembers("Oak")) {
                bool hit = key.empty() || member == key;
                broken.emplace_back(member, hit ? wrong.json : value);
                if (!hit || wrong.asIf)
                    reference.emplace_back(member, hit && wrong.asIf ? wrong.asIf : value);
            }
            if (key == "time" || key == "map") {
                broken.emplace_back(key, wrong.json);
                if (wrong.asIf) reference.emplace_back(key, wrong.asIf);
            }
            Snapshot expected = outcome(documentOf(reference));

            showOak();
            Snapshot before = snapshot();
            server.setScript([text = documentOf(broken)](const ScriptedServer::Request&) {
                return ScriptedServer::http(200, text);
            });
            ServerSide::getInstance()->updateGameData();
            ASSERT_TRUE(awaitAnswers(1));
            EXPECT_EQ(heard, Events{events::kDataUpdated});
            EXPECT_EQ(snapshot(), expected);
            bool villagesGone = (key.empty() || key == "villages") && wrong.asIf;
            if (!villagesGone) {
                EXPECT_TRUE(shows("Oak"));
            }
            if ((key.empty() || key == "villages") && !wrong.asIf) {
                EXPECT_EQ(snapshot(), before);
            }
        }
    }
}

}  // namespace
