#pragma once
// A clean game for the client core tests: an empty settings store in memory,
// a store file in a fresh folder, a new game manager, a director with no
// scene or listener, the device clock unshifted, no token, and a network
// replaced by a recorder. The test sees every URL sent with the credentials
// it carried and every custom event raised, and delivers answers itself.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/GameManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/MainQueue.h"
#include "engine/Settings.h"
#include "net/GameEvents.h"
#include "net/Http.h"
#include "store/Database.h"
#include "support/TempDir.h"
#include "util/AccessToken.h"
#include "util/DeviceAccount.h"
#include "util/Json.h"

namespace testing_support {

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::instance().reset();
        engine::Settings::instance().clearForTests();
        engine::Clock::setShift(0);
        engine::FileUtils::instance().setDataDir(folder.path());
        engine::FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
        Database::getInstance()->close();
        GameManager::resetForTests();
        AccessToken::resetForTests();
        DeviceAccount::resetForTests();
        Http::setBaseUrl("https://game.test");
        Http::getInstance()->setTransport([this](const Http::Request& request, Http::BodyCallback done) {
            sent.push_back(request.url);
            authorizations.push_back(request.authorization);
            validators.push_back(request.validator);
            pending.push_back(std::move(done));
        });
        for (const char* name :
             {events::kDataUpdated, events::kUpdateFailed, events::kRegistered, events::kForumLoaded}) {
            engine::Director::instance().eventDispatcher().addCustomListener(
                name, [this, name](engine::CustomEvent&) { raised.push_back(name); });
        }
    }

    void TearDown() override {
        Http::getInstance()->setTransport({});
        engine::Director::instance().reset();
        GameManager::resetForTests();
        AccessToken::resetForTests();
        DeviceAccount::resetForTests();
        Database::getInstance()->close();
        engine::Settings::instance().clearForTests();
    }

    static GameManager& game() { return *GameManager::getInstance(); }

    // Sends every request over the engine's real HTTP client to `baseUrl`,
    // with short limits that keep a test of failures short.
    static void playOverHttp(const std::string& baseUrl, long totalTimeoutMs) {
        Http::setBaseUrl(baseUrl);
        Http::getInstance()->setTransport({});
        engine::HttpClient::Options options = engine::HttpClient::instance().options();
        options.connectTimeoutMs = 2000;
        options.totalTimeoutMs = totalTimeoutMs;
        engine::HttpClient::instance().setOptions(options);
    }
    // Waits for the transfers under way to end and hands their answers to
    // the game, so that none reaches the next test.
    static void awaitTransfers() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (engine::HttpClient::instance().inFlight() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        engine::MainQueue::instance().drain();
    }

    // The path of the last request, without the base URL.
    std::string lastPath() const {
        const std::string prefix = "https://game.test/";
        if (sent.empty() || sent.back().rfind(prefix, 0) != 0) return "<nothing sent under the base URL>";
        return sent.back().substr(prefix.size());
    }

    // An answer as the network would deliver it.
    static void answer(const std::string& body) { Http::getInstance()->onHttpRequestCompleted(body); }

    // Makes this device a registered player, with its token; 0 makes it
    // none, without one.
    static void registerAs(int player) {
        game().setPlayerId(player);
        if (player != 0) {
            AccessToken::store(kDeviceToken);
        } else {
            AccessToken::forget();
        }
    }
    // The token that registerAs gives the device.
    static inline const std::string kDeviceToken = std::string(64, 'd');

    // Runs `compute` with the device's now and returns what it gave, retried
    // until the clock did not tick during the call, so that a test comparing
    // with "now" cannot straddle a second.
    template <class Compute>
    static auto inOneSecond(Compute compute) {
        for (;;) {
            int64_t before = engine::Clock::now();
            auto result = compute(before);
            if (engine::Clock::now() == before) return result;
        }
    }

    TempDir folder;
    std::vector<std::string> sent;
    // The Authorization value of each request sent, "" for none.
    std::vector<std::string> authorizations;
    // The validator each request named (If-None-Match), "" for none.
    std::vector<std::string> validators;
    std::vector<Http::BodyCallback> pending;
    std::vector<std::string> raised;
};

}  // namespace testing_support
