// A player who comes back: the whole start of the game, loading scene to
// village, over the real HTTP client, started again and again on the same
// data folder as a player who closes the game and opens it again would. On
// a server that hands out no tokens and on the reference server whose token
// the device has lost, the player plays on as himself, and is registered no
// more often than the server asks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/LoadingScene.h"
#include "client/scenes/VillageFixture.h"
#include "engine/HttpClient.h"
#include "engine/MainQueue.h"
#include "engine/PushClient.h"
#include "net/ServerSide.h"
#include "scenes/MasterScene.h"
#include "server/GameServer.h"
#include "store/VillageModel.h"
#include "support/ScriptedServer.h"
#include "util/Session.h"

namespace {

using testing_support::ScriptedServer;

class ReturningPlayerTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        VillageTest::SetUp();
        registerAs(0);
        playOverHttp("http://127.0.0.1:1", 5000);
        engine::PushClient::instance().init(folder.path(), "5eed0123");
    }

    void TearDown() override {
        awaitTransfers();
        if (reference_) {
            GameManager::resetForTests();
            reference_->stop();
        }
        VillageTest::TearDown();
    }

    // Starts the reference server on a world of its own and registers the
    // name there through the game's first start, up to the village.
    void registerOnTheReferenceServer(const std::string& name) {
        server::ServerConfig config;
        config.worldFile = worldFolder_.file("world.db3");
        config.assetsDir = ARDENMARK_BUILD_ASSETS;
        reference_ = std::make_unique<server::GameServer>(config);
        std::string error;
        ASSERT_TRUE(reference_->start(error)) << error;
        Http::setBaseUrl(reference_->baseUrl());
        startAgain();
        ASSERT_TRUE(nameFormShown());
        registerName(name);
        ASSERT_TRUE(villageShown());
    }

    // A new start of the game on the same data folder: nothing of the last
    // run stays in memory, the settings are read from their file.
    void startAgain() {
        awaitTransfers();
        director().reset();
        GameManager::resetForTests();
        AccessToken::resetForTests();
        DeviceAccount::resetForTests();
        Database::getInstance()->close();
        engine::Settings::instance().clearForTests();
        ASSERT_TRUE(engine::Settings::instance().open(folder.file("settings")));
        registerScenes();
        director().run(LoadingScene::createScene());
        frame();
    }

    // Runs frames until `done` holds; false after a few seconds.
    bool runUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool villageShown() {
        return runUntil([] { return village() != nullptr; });
    }

    static LoadingScene* loading() { return layer<LoadingScene>(); }
    bool nameFormShown() {
        return runUntil([] { return loading() && loading()->state() == LoadingScene::State::NameEntry; });
    }
    void registerName(const std::string& name) {
        auto* input =
            dynamic_cast<engine::EditBox*>(loading()->findChildByName(LoadingScene::kNameInputName));
        ASSERT_NE(input, nullptr);
        input->setText(name);
        tap(loading()->findChildByName(LoadingScene::kSubmitMenuName)->children().front().get());
    }

    testing_support::TempDir worldFolder_;
    std::unique_ptr<server::GameServer> reference_;
};

// A server as the protocol has it, without tokens: it registers a name once
// and knows the player by his id alone. Three starts of the game make one
// registration in all.
TEST_F(ReturningPlayerTest, AServerWithoutTokensSeesOneRegistrationInThreeStarts) {
    ScriptedServer server;
    ASSERT_TRUE(server.start());
    server.setScript([](const ScriptedServer::Request& request) {
        if (request.path == "/game/players") return ScriptedServer::http(200, "[]");
        if (request.path.rfind("/game/register/", 0) == 0)
            return ScriptedServer::http(200, R"({"player": {"id": 7}})");
        if (request.path == "/game/world")
            return ScriptedServer::http(200, R"({"map": [], "players": [{"id": 7, "name": "Tomos"}]})");
        if (request.path == "/game/player/7")
            return ScriptedServer::http(
                200, R"({"villages": [{"id": 3, "player_id": 7, "name": "Tomos's village"}],
                                                 "players": [{"id": 7, "name": "Tomos"}]})");
        return ScriptedServer::http(404, "no such path", "text/plain");
    });
    Http::setBaseUrl(server.url());

    startAgain();
    ASSERT_TRUE(nameFormShown());
    registerName("Tomos");
    ASSERT_TRUE(villageShown());
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        startAgain();
        ASSERT_TRUE(villageShown());
        EXPECT_EQ(village()->village().name, "Tomos's village");
    }
    int registrations = 0;
    for (const ScriptedServer::Request& request : server.requests())
        registrations += request.path.rfind("/game/register/", 0) == 0;
    EXPECT_EQ(registrations, 1);
    EXPECT_FALSE(AccessToken::has());
    EXPECT_EQ(Session::playerId(), 7);
    server.stop();
}

// The reference server, and a device that lost its token file: the state
// request meets a 401, the device registers once more with its name and
// code, gets a new token for the same player, and the request goes again.
// Settings lost as well cost nothing either: the account file names the
// player.
TEST_F(ReturningPlayerTest, TheReferenceServerGivesALostTokenBackToTheSamePlayer) {
    ASSERT_NO_FATAL_FAILURE(registerOnTheReferenceServer("Heledd"));
    const int player = Session::playerId();
    ASSERT_GT(player, 0);
    const std::string firstToken = AccessToken::get();
    ASSERT_FALSE(firstToken.empty());

    struct Loss {
        const char* name;
        std::vector<std::string> files;
    };
    const Loss losses[] = {
        {"the token file", {"token"}},
        {"the token and the settings", {"token", "settings"}},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        awaitTransfers();
        for (const std::string& file : loss.files) std::remove(folder.file(file).c_str());
        startAgain();
        ASSERT_TRUE(villageShown());
        // The village may open on the world's answer while the player's own
        // state is still on its way round the new registration.
        EXPECT_TRUE(runUntil([] { return AccessToken::has(); }));
        EXPECT_EQ(Session::playerId(), player);
        EXPECT_EQ(village()->village().name, "Heledd's village");
        EXPECT_NE(AccessToken::get(), firstToken);
    }
    // No second account was made: the names list holds the player once,
    // beside the world's own.
    std::vector<std::string> names;
    Http::getInstance()->setNamesHandler([&names](const rapidjson::Value& list) {
        for (const auto& entry : list.GetArray()) names.push_back(entry["name"].GetString());
    });
    ServerSide::getInstance()->getPlayersNames();
    ASSERT_TRUE(runUntil([&names] { return !names.empty(); }));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Heledd"), 1);
    EXPECT_EQ(names.size(), 2u);
}

// Over real HTTP with the reference server: a poll names the state the
// device holds and is told it is unchanged, without a body, also after the
// player's own action (whose answer named its state); the action's state
// was imported all the same.
TEST_F(ReturningPlayerTest, TheReferenceServerAnswersAStateTheDeviceHoldsWithNoBody) {
    ASSERT_NO_FATAL_FAILURE(registerOnTheReferenceServer("Gwenith"));
    ASSERT_TRUE(runUntil([] { return !Http::getInstance()->stateValidator().empty(); }));

    std::vector<RequestOutcome> heard;
    auto hear = [&heard](const RequestOutcome& outcome) { heard.push_back(outcome); };
    ServerSide::getInstance()->pollGameData(hear);
    ASSERT_TRUE(runUntil([&heard] { return heard.size() == 1; }));
    EXPECT_TRUE(heard[0].done());
    EXPECT_TRUE(heard[0].unchanged);

    ServerSide::getInstance()->renameVillage(GameManager::getInstance()->getVillageId(), "Gwenith's hall",
                                             hear);
    ASSERT_TRUE(runUntil([&heard] { return heard.size() == 2; }));
    EXPECT_FALSE(heard[1].unchanged);
    ServerSide::getInstance()->pollGameData(hear);
    ASSERT_TRUE(runUntil([&heard] { return heard.size() == 3; }));
    EXPECT_TRUE(heard[2].unchanged);
    EXPECT_EQ(VillageModel::getVillage(GameManager::getInstance()->getVillageId()).name, "Gwenith's hall");
}

}  // namespace
