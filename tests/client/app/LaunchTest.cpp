// The launch of the game: the engine set up by the application delegate, the
// choice of the server (an address given, else the reference server started
// inside the game with its world in the data folder), and the whole client
// run headless under a script against that embedded server, twice in the
// same data folder as a player who comes back would.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/LoadingScene.h"
#include "app/ServerAddress.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/MainQueue.h"
#include "engine/Settings.h"
#include "engine/View.h"
#include "net/Http.h"
#include "scenes/SceneRegistry.h"
#include "store/Database.h"
#include "support/TempDir.h"
#include "util/AccessToken.h"

namespace {

using testing_support::TempDir;

// Leaves no singleton of one launch to the next: the game manager, the
// store's connection, the settings, answers still on their way.
void forgetTheRun() {
    // Bounded wait: at most 200 turns of 10 ms, about two seconds, after which the cleanup goes on
    // even if a request is still in flight.
    for (int i = 0; i < 200 && engine::HttpClient::instance().inFlight() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Drained after the wait, so that answers queued by the requests that just ended are dealt
    // with here and not during the next launch, and before the objects they may touch are reset.
    engine::MainQueue::instance().drain();
    engine::Director::instance().reset();
    engine::Director::instance().setView(nullptr);
    GameManager::resetForTests();
    Database::getInstance()->close();
    engine::Settings::instance().clearForTests();
}

class LaunchTest : public ::testing::Test {
  protected:
    // Cleaning before as well as after keeps a test independent of whatever earlier tests in the
    // same process left in the singletons.
    void SetUp() override { forgetTheRun(); }
    void TearDown() override { forgetTheRun(); }

    // An empty server selects the embedded one. The folder is the fixture's own, so two calls
    // within one test describe two starts of the same installation.
    CommandLine options(const std::string& server = "") const {
        CommandLine line;
        line.dataDir = data.path();
        line.headless = true;
        line.server = server;
        line.assetsDir = ARDENMARK_BUILD_ASSETS;
        return line;
    }
    // Runs the whole client under the script, with its scenes as the program
    // registers them; the process exit code.
    int play(const CommandLine& line, const std::string& script) {
        std::string path = data.file("launch.script");
        // The temporary stream closes at the end of this statement, so the script is completely on
        // disk before the run reads it.
        std::ofstream(path) << script;
        engine::LaunchOptions launch;
        launch.view.headless = true;
        // 576 by 768 is three quarters of the 768 by 1024 design size, the scale that pixelsWhere
        // works out again from the screenshot.
        launch.view.width = 576;
        launch.view.height = 768;
        launch.scriptPath = path;
        AppDelegate app(line, registerScenes);
        int code = app.run(launch);
        // Clears the memory of this run while the app is still in scope. A second play() in the
        // same test therefore knows only what the first one left in the data folder.
        forgetTheRun();
        return code;
    }

    // Destroyed after TearDown, so the database is already closed when the folder's owner goes.
    TempDir data;
};

TEST(ServerAddressTest, OnlyHttpUrlsAreUsed) {
    const std::pair<const char*, bool> urls[] = {
        {"http://127.0.0.1:8080", true}, {"https://game.example", true},
        {"https://game.example/", true}, {"http://", false},
        {"http:///game", false},         {"ftp://game.example", false},
        {"game.example", false},         {"HTTP://game.example", false},
        {"http://game example", false},  {"http://game.example\n", false},
    };
    for (const auto& [url, usable] : urls) EXPECT_EQ(ServerAddress::isUsableUrl(url), usable) << url;

    // A marker value: a refused address must leave the base URL as it was.
    Http::setBaseUrl("https://before.test");
    ServerAddress address;
    std::string error;
    EXPECT_FALSE(address.connect("ftp://game.example", "/tmp", ARDENMARK_BUILD_ASSETS, error));
    EXPECT_NE(error.find("ftp://game.example"), std::string::npos) << error;
    EXPECT_EQ(Http::getBaseUrl(), "https://before.test");

    // A given address needs neither a data nor an assets folder. The trailing slash is dropped
    // from the base URL.
    ASSERT_TRUE(address.connect("https://game.example/", "", "", error)) << error;
    EXPECT_FALSE(address.isEmbedded());
    EXPECT_EQ(Http::getBaseUrl(), "https://game.example");
}

TEST(ServerAddressTest, TheEmbeddedWorldOutlivesTheServer) {
    TempDir data;
    std::string error;
    int player = 0;
    std::string token;
    {
        // The inner block ends the first server's life before the second one opens the same world.
        // The player's id and token are declared outside it because they are used again
        // afterwards.
        ServerAddress address;
        ASSERT_TRUE(address.connect("", data.path(), ARDENMARK_BUILD_ASSETS, error)) << error;
        EXPECT_TRUE(address.isEmbedded());
        // rfind with position 0 tests for a prefix; the port after it is left open.
        EXPECT_EQ(address.baseUrl().rfind("http://127.0.0.1:", 0), 0u) << address.baseUrl();
        EXPECT_EQ(Http::getBaseUrl(), address.baseUrl());

        httplib::Client client(address.baseUrl());
        auto registered = client.Get("/game/register/Ann%20Lee/d00d");
        ASSERT_TRUE(registered);
        rapidjson::Document answer;
        answer.Parse(registered->body.c_str());
        ASSERT_TRUE(answer.IsObject() && answer.HasMember("player")) << registered->body;
        player = answer["player"]["id"].GetInt();
        EXPECT_GT(player, 0);
        ASSERT_TRUE(answer.HasMember("token") && answer["token"].IsString()) << registered->body;
        token = answer["token"].GetString();
    }
    std::ifstream world(data.file(ServerAddress::kWorldFile));
    EXPECT_TRUE(world.good());

    ServerAddress again;
    ASSERT_TRUE(again.connect("", data.path(), ARDENMARK_BUILD_ASSETS, error)) << error;
    // A new client is needed because the second server has its own base URL, whose port may differ
    // from the first.
    httplib::Client client(again.baseUrl());
    auto names = client.Get("/game/players");
    ASSERT_TRUE(names);
    EXPECT_NE(names->body.find("\"Ann Lee\""), std::string::npos) << names->body;
    // The token was issued by the first server, so an answer with villages shows that the world
    // file keeps tokens as well as players.
    auto state = client.Get("/game/player/" + std::to_string(player), {{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(state);
    EXPECT_NE(state->body.find("\"villages\""), std::string::npos) << state->body.substr(0, 200);

    // Without a data folder there is nowhere to keep the world.
    ServerAddress nowhere;
    EXPECT_FALSE(nowhere.connect("", "", ARDENMARK_BUILD_ASSETS, error));
}

TEST_F(LaunchTest, TheDelegateSetsTheEngineUpAndRunsTheLoadingScene) {
    // This test calls the delegate's hooks itself instead of run(), so the view options that run()
    // would take from its LaunchOptions are set by hand.
    engine::View::setOptions(engine::ViewOptions{true, 576, 768});
    int registrations = 0;
    AppDelegate app(options(), [&registrations] { ++registrations; });
    app.onContextAttributes();
    const engine::ContextAttributes& gl = engine::View::contextAttributes();
    EXPECT_EQ((std::vector<int>{gl.red, gl.green, gl.blue, gl.alpha, gl.depth, gl.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));

    ASSERT_TRUE(app.onLaunched());
    EXPECT_EQ(registrations, 1);
    engine::Director& director = engine::Director::instance();
    ASSERT_NE(director.view(), nullptr);
    EXPECT_EQ(director.view()->name(), "Ardenmark2");
    EXPECT_EQ(director.view()->designSize(), engine::Size(768, 1024));
    EXPECT_FALSE(director.displayStats());
    EXPECT_EQ(director.frameInterval(), 1.0f / 60);
    EXPECT_TRUE(app.server().isEmbedded());
    EXPECT_EQ(Http::getBaseUrl(), app.server().baseUrl());

    // Launching only asks for the first scene; it becomes the running one when the pending changes
    // are applied.
    director.applySceneChanges();
    ASSERT_NE(director.runningScene(), nullptr);
    ASSERT_EQ(director.runningScene()->childCount(), 1u);
    EXPECT_NE(dynamic_cast<LoadingScene*>(director.runningScene()->children().front().get()), nullptr);

    app.onBackground();
    EXPECT_TRUE(director.isLoopStopped());
    app.onForeground();
    EXPECT_FALSE(director.isLoopStopped());
}

TEST_F(LaunchTest, ABadServerAddressStopsTheLaunch) {
    engine::View::setOptions(engine::ViewOptions{true, 576, 768});
    AppDelegate app(options("localhost:8080"));
    EXPECT_FALSE(app.onLaunched());
}

// The count of output pixels inside the design rectangle that pass the test.
template <class Test>
int pixelsWhere(SDL_Surface* shot, engine::Rect design, Test test) {
    // Converted to 32 bits a pixel, so that the shifts below find red, green and blue whatever
    // format the image was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    int count = 0;
    const float scale = rgba->w / 768.f;
    // Design y grows upwards and image rows grow downwards, hence the subtraction from 1024. At
    // scale 0.75 a rectangle from y 870 to 918 covers rows 79 to 115.
    for (int y = static_cast<int>((1024 - design.maxY()) * scale); y < (1024 - design.minY()) * scale; ++y) {
        for (int x = static_cast<int>(design.minX() * scale); x < design.maxX() * scale; ++x) {
            // The pitch is in bytes and the pointer steps by four, so it is divided by 4 to give
            // pixels a row.
            uint32_t p = static_cast<uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x];
            if (test(static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                     static_cast<int>(p & 0xff)))
                ++count;
        }
    }
    // Frees only the converted copy; the caller still owns the screenshot.
    SDL_FreeSurface(rgba);
    return count;
}

TEST_F(LaunchTest, ANewPlayerRegistersAndIsKnownOnTheNextStart) {
    std::string form = data.file("form.png");
    // The screenshot comes between typing and "OK", while the form is still on screen. Waiting for
    // both events lets the registration and a data update finish before the run ends.
    std::string script =
        "wait-text \"Enter a name:\"\n"
        "type \"Aldous\"\n"
        "screenshot \"" +
        form +
        "\"\n"
        "tap-text \"OK\"\n"
        "wait-event \"Registered\"\n"
        "wait-event \"Data Updated\"\n"
        "expect-no-text \"Enter a name:\"\n";
    ASSERT_EQ(play(options(), script), 0);

    // The typed name shows in blue in the box, on the loading picture.
    SDL_Surface* shot = IMG_Load(form.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 576);
    auto blue = [](int r, int g, int b) { return b > 180 && r < 90 && g < 90; };
    EXPECT_GT(pixelsWhere(shot, engine::Rect(154, 870, 460, 48), blue), 50);
    // No blue at all in the lower 700 units shows that the pixels counted above come from the
    // typed name and not from a picture that is blue throughout.
    EXPECT_EQ(pixelsWhere(shot, engine::Rect(0, 0, 768, 700), blue), 0);
    SDL_FreeSurface(shot);

    // A separate object reads the file from disk, since play() has already cleared the shared
    // settings.
    engine::Settings settings;
    ASSERT_TRUE(settings.open(data.file("settings")));
    int64_t player = settings.getInteger("player_id");
    EXPECT_GT(player, 0);
    // The embedded server's token, kept where the next start reads it.
    std::ifstream tokenFile(data.file("token"));
    std::string token(std::istreambuf_iterator<char>(tokenFile), {});
    EXPECT_TRUE(AccessToken::isValid(token)) << token.size() << " bytes";

    // Back again: no form, the game's data downloads at once.
    std::string again =
        "wait-event \"Data Updated\"\n"
        "expect-no-text \"Enter a name:\"\n"
        "expect-no-text \"Try Again\"\n";
    // The same data folder as the first run, with a script that never types a name: a form would
    // leave it waiting.
    EXPECT_EQ(play(options(), again), 0);
    engine::Settings after;
    ASSERT_TRUE(after.open(data.file("settings")));
    // An unchanged id shows that the second start did not register another player.
    EXPECT_EQ(after.getInteger("player_id"), player);
}

TEST_F(LaunchTest, AnUnreachableServerOffersTryAgain) {
    // Nothing listens on port 1 of loopback: every request fails at once.
    std::string shot = data.file("failed.png");
    std::string script =
        "wait-text \"Try Again\"\n"
        "expect-no-text \"Enter a name:\"\n"
        "screenshot \"" +
        shot + "\"\n";
    // The address is well formed, so the launch itself succeeds and the failure appears only once
    // requests are sent. Code 0 means that the script found its "Try Again".
    EXPECT_EQ(play(options("http://127.0.0.1:1"), script), 0);
    std::ifstream written(shot);
    EXPECT_TRUE(written.good());
}

}  // namespace
