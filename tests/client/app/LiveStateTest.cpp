/*
 * Feeds LiveState hand-written game states under a clock the tests shift themselves, and checks
 * when it asks the server for the player's state and which news it draws from two states in a row.
 * A test puts a state into the store, starts the live state, then moves time with advance(), which
 * also runs the tick. Requests pile up in the fixture's sent list; stateRequests() counts those
 * added since its last call, so a call whose result is dropped only resets the count. LiveState is
 * one shared instance, so TearDown() stops it before the next test.
 */
#include "app/LiveState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/GameFixture.h"
#include "engine/Clock.h"
#include "net/ServerSide.h"
#include "store/UnitModel.h"
#include "util/GameUtilities.h"

namespace {

using testing_support::GameTest;

// The player 8 with two villages, Oak (4) and Elm (5); another player, 9,
// owns Ash (6). The documents' times are the device's, so the server's
// clock is the device's too.
class LiveStateTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        registerAs(8);
        // Taken once, so that ends such as at(now_ + 10) stay put while the shifted clock moves
        // towards them.
        now_ = engine::Clock::now();
    }
    void TearDown() override {
        LiveState::instance().stop();
        GameTest::TearDown();
    }

    static std::string at(int64_t t) { return "\"" + GameUtilities::DateTime(t) + "\""; }

    // A player state of these parts, the rest as the base holds it.
    std::string state(const std::string& parts) const {
        // The state's own time is read at the call and so includes the shift. The parts are
        // appended after a comma: they must be whole members such as "queue":[...], joined by
        // commas, with none at either end; an empty string adds nothing.
        return R"({"time":)" + at(engine::Clock::now()) +
               R"(,"villages":[{"id":4,"player_id":8,"name":"Oak","x":0,"y":0},)"
               R"({"id":5,"player_id":8,"name":"Elm","x":3,"y":1}],)"
               R"("map":[{"id":4,"player_id":8,"name":"Oak","x":0,"y":0},{"id":5,"player_id":8,"name":"Elm","x":3,"y":1},)"
               R"({"id":6,"player_id":9,"name":"Ash","x":9,"y":9}],)"
               R"("players":[{"id":8,"name":"Mabon"},{"id":9,"name":"Rhiannon"}],)"
               R"("alliances":[{"id":2,"player_id":9,"name":"Stone Circle"}],)"
               R"("player":{"id":8,"golds":5})" +
               (parts.empty() ? "" : "," + parts) + "}";
    }

    // Requests for the player's state sent since the last look.
    int stateRequests() {
        // Other requests are passed over but still count as seen. The sent list may only grow
        // within a test: once cleared, seen_ would lie beyond its end and new requests would be
        // missed.
        int count = 0;
        for (size_t i = seen_; i < sent.size(); ++i) count += sent[i] == "https://game.test/game/player/8";
        seen_ = sent.size();
        return count;
    }

    // Steps add up, since it is the total shift that is set: advance(5) and then advance(6) leave
    // the clock 11 seconds past the start. A single tick follows, however long the step.
    void advance(int64_t seconds) {
        shift_ += seconds;
        engine::Clock::setShift(shift_);
        LiveState::instance().tick();
    }

    int64_t now_ = 0;
    int64_t shift_ = 0;
    size_t seen_ = 0;
};

// The two jobs end at 10 seconds and the troops' movement at 30; the ticks fall at 5, 11, 12 and
// 31 seconds, before and after those ends.
TEST_F(LiveStateTest, EachOwnEndAsksForTheStateOnceAndEndsInOneSecondAskOnce) {
    answer(state(R"("queue":[{"village_id":4,"item":201,"type":0,"count":1,"position":1,"start":)" +
                 at(now_) + R"(,"end":)" + at(now_ + 10) +
                 R"(},{"village_id":5,"item":301,"type":2,"count":4,"position":0,"start":)" + at(now_) +
                 R"(,"end":)" + at(now_ + 10) +
                 R"(}],"movements":[{"type":4,"from":6,"target":5,"source":5,)"
                 R"("package":"","start":)" +
                 at(now_) + R"(,"end":)" + at(now_ + 30) + "}]"));
    game().setCurrentScene(GameManager::kOuterVillage);
    LiveState::instance().start();
    stateRequests();

    advance(5);
    EXPECT_EQ(stateRequests(), 0) << "nothing has ended";
    advance(6);
    EXPECT_EQ(stateRequests(), 1) << "two jobs ending in the same second";
    advance(1);
    EXPECT_EQ(stateRequests(), 0) << "an end is asked about once";
    advance(19);
    EXPECT_EQ(stateRequests(), 1) << "the troops coming home";

    // A screen's countdown in the same second as the live state's asks
    // nothing more; in a later second it does.
    LiveState::instance().askForState();
    EXPECT_EQ(stateRequests(), 0);
    advance(1);
    EXPECT_EQ(stateRequests(), 0);
    LiveState::instance().askForState();
    EXPECT_EQ(stateRequests(), 1);
}

// A screen whose countdown ran out has asked already: the end it saw needs
// no request of the live state's own a second later.
TEST_F(LiveStateTest, AnEndAScreenAskedAboutIsNotAskedAboutAgain) {
    answer(state(R"("queue":[{"village_id":4,"item":201,"type":0,"count":1,"position":1,"start":)" +
                 at(now_) + R"(,"end":)" + at(now_ + 10) + "}]"));
    game().setCurrentScene(GameManager::kOuterVillage);
    LiveState::instance().start();
    stateRequests();
    // Moved by hand to 11 seconds, as advance() would tick and let the live state see the job's
    // end before the screen does.
    shift_ += 11;
    engine::Clock::setShift(shift_);
    LiveState::instance().askForState();
    EXPECT_EQ(stateRequests(), 1);
    // The ticks at 12 and 17 seconds fall in later seconds than the screen's request, so it is not
    // the limit of one request a second that keeps them quiet.
    advance(1);
    advance(5);
    EXPECT_EQ(stateRequests(), 0);
}

TEST_F(LiveStateTest, PollsQuietlyWithTheValidatorAndBacksOffAfterFailures) {
    ServerSide::getInstance()->updateGameData();
    Http::Response first(200, state(""));
    first.validator = "\"s1\"";
    pending.back()(first);
    game().setCurrentScene(GameManager::kOuterVillage);
    LiveState::instance().start();
    stateRequests();

    advance(LiveState::kPollSeconds - 1);
    EXPECT_EQ(stateRequests(), 0);
    advance(1);
    ASSERT_EQ(stateRequests(), 1);
    EXPECT_EQ(validators.back(), "\"s1\"");
    raised.clear();
    pending.back()(Http::Response(304, ""));
    EXPECT_TRUE(raised.empty()) << "a failed or unchanged poll shows nothing";

    // A failed poll waits twice as long for the next, and says nothing.
    advance(LiveState::kPollSeconds);
    ASSERT_EQ(stateRequests(), 1);
    pending.back()(Http::Response(""));
    EXPECT_TRUE(raised.empty());
    // One interval after the failure nothing goes out; the second advance completes the doubled
    // wait.
    advance(LiveState::kPollSeconds);
    EXPECT_EQ(stateRequests(), 0);
    advance(LiveState::kPollSeconds);
    ASSERT_EQ(stateRequests(), 1);
    pending.back()(Http::Response(state("")));
    EXPECT_EQ(raised, std::vector<std::string>{events::kDataUpdated});

    // A state that came by any other request puts the poll off.
    advance(LiveState::kPollSeconds - 10);
    answer(state(""));
    // That is 10 seconds past the time the old poll was due, but only 20 after the answer that
    // restarted the wait.
    advance(20);
    EXPECT_EQ(stateRequests(), 0);
    advance(LiveState::kPollSeconds);
    EXPECT_EQ(stateRequests(), 1);
}

// Ends at 5 seconds have passed when the second state comes at 6, so work missing from it was
// finished. The raid is in both states and makes no news.
TEST_F(LiveStateTest, NewsIsWhatTheNewStateHoldsAndTheOldDidNot) {
    const std::string attack = R"({"type":2,"from":6,"target":4,"source":6,"package":"","start":)" +
                               at(now_) + R"(,"end":)" + at(now_ + 600) + "}";
    const std::string ownRaid = R"({"type":1,"from":4,"target":6,"source":4,"package":"301:5:0","start":)" +
                                at(now_) + R"(,"end":)" + at(now_ + 600) + "}";
    const std::string coming = R"({"type":4,"from":6,"target":5,"source":5,"package":"","start":)" +
                               at(now_) + R"(,"end":)" + at(now_ + 5) + "}";
    // Level 3 stands in both states: the news comes from the job leaving the queue, and the level
    // is only read for the text.
    const std::string building =
        R"("buildings":[{"id":1,"type":201,"side":0,"level":3,"position":1,"village_id":4}])";
    const std::string job =
        R"("queue":[{"village_id":4,"item":201,"type":0,"count":1,"position":1,"start":)" + at(now_) +
        R"(,"end":)" + at(now_ + 5) + "}]";
    const std::string letter =
        R"("messages":[{"id":70,"is_read":0,"sender":9,"receiver":8,"title":"Peace?","text":"Let us talk.","created_at":)" +
        at(now_) + "}]";
    const std::string invitation = R"("requests":[{"id":3,"player_id":8,"alliance_id":2,"invite":1}])";

    // Unit 302 goes from not ready to ready and becomes trainable; unit 301 was ready and goes
    // from level 1 to 2, which makes it an improvement.
    answer(state(building + "," + job +
                 R"(,"researches":[{"village_id":5,"unit_id":302,"level":0,"ready":0,"end":)" + at(now_ + 5) +
                 R"(},{"village_id":5,"unit_id":301,"level":1,"ready":1,"end":)" + at(now_ + 5) +
                 R"(}],"movements":[)" + coming + "," + ownRaid + "]"));
    LiveState::instance().start();
    advance(6);
    answer(state(
        building +
        R"(,"researches":[{"village_id":5,"unit_id":302,"level":0,"ready":1,"end":"1970-01-01 00:00:00"},)"
        R"({"village_id":5,"unit_id":301,"level":2,"ready":1,"end":"1970-01-01 00:00:00"}],"movements":[)" +
        attack + "," + ownRaid + "]," + letter + "," + invitation));

    std::vector<std::string> told;
    for (const WorldNews& news : LiveState::instance().lastNews())
        told.push_back(news.title + " | " + news.body);
    const std::vector<std::string> expected = {
        "Construction finished | Timber Stand reached level 3 in Oak.",
        "Research finished | " + UnitModel::Instance()->getUnitById(302).name + " can be trained in Elm.",
        "Improvement finished | " + UnitModel::Instance()->getUnitById(301).name + " reached level 2 in Elm.",
        "Attack on Oak | From Ash of Rhiannon, arriving at " +
            GameUtilities::FormatDateTime("%H:%M:%S", now_ + 600) + ".",
        "Troops back home | Your troops are back in Elm.",
        "New letter from Rhiannon | Peace?",
        "Alliance invitation | Stone Circle invites you to join.",
    };
    EXPECT_EQ(told, expected);

    // The same state again is no news; nor is it after a restart, which
    // starts from the store.
    answer(state(building + "," + letter + "," + invitation + R"(,"movements":[)" + attack + "]"));
    // The raid is gone from this state long before its end at 600 seconds, and that makes no news
    // either.
    EXPECT_TRUE(LiveState::instance().lastNews().empty());
    LiveState::instance().stop();
    GameManager::resetForTests();
    LiveState::instance().start();
    answer(state(building + "," + letter + "," + invitation + R"(,"movements":[)" + attack + "]"));
    EXPECT_TRUE(LiveState::instance().lastNews().empty());
}

// A job that is gone before its end was called off, and a letter already
// read is no news.
TEST_F(LiveStateTest, WhatEndedOtherwiseIsNoNews) {
    // The clock is not moved in this test, so the job's end is still 500 seconds off when the
    // second state lacks it.
    answer(state(R"("queue":[{"village_id":4,"item":201,"type":0,"count":1,"position":1,"start":)" +
                 at(now_) + R"(,"end":)" + at(now_ + 500) + "}]"));
    LiveState::instance().start();
    answer(state(
        R"("messages":[{"id":71,"is_read":1,"sender":9,"receiver":8,"title":"Old","text":"x","created_at":)" +
        at(now_) + "}]"));
    EXPECT_TRUE(LiveState::instance().lastNews().empty());
}

}  // namespace
