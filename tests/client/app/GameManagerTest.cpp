/*
 * Checks the game manager through the fixture's settings, store and recorded requests: the list of
 * taken names, the choice of the current village, the player id and clock offset that other parts
 * read, and the switching of scenes. The tests drive the one shared manager through game(). Where
 * a value has to come back from the settings, as after a restart, they call resetForTests first,
 * so the order of writing a setting, resetting and asking matters.
 */
#include "app/GameManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "client/app/GameFixture.h"
#include "engine/Scene.h"
#include "net/ServerSide.h"
#include "store/MessageModel.h"
#include "store/VillageModel.h"
#include "util/GameUtilities.h"
#include "util/Session.h"

namespace {

using testing_support::GameTest;

// Text that is not JSON marks the test failed but does not end it, and the document is returned
// all the same.
rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document document;
    EXPECT_TRUE(json::parse(text, document)) << text;
    return document;
}

// Stores the player's villages as a player-state answer would.
void storeVillages(const std::vector<int>& ids) {
    // The text is one character long only while it holds just the bracket, so the first entry gets
    // no comma: {5, 6} gives [{"id":5},{"id":6}], and no ids give [].
    std::string text = "[";
    for (int id : ids) text += (text.size() > 1 ? ",{\"id\":" : "{\"id\":") + std::to_string(id) + "}";
    VillageModel::insertVillages(parsed(text + "]"));
}

// These villages carry nothing but an id and go straight to the manager, past the store that
// storeVillages fills.
std::vector<Village> villages(const std::vector<int>& ids) {
    std::vector<Village> list;
    for (int id : ids) {
        Village village;
        village.ident = id;
        list.push_back(village);
    }
    return list;
}

class NamesTest : public GameTest {};

TEST_F(NamesTest, DownloadsAppendAndSubmittingEmpties) {
    // Only objects with a string under "name" count, so the last four entries add nothing. The
    // second download repeats the first, and its duplicates are kept.
    rapidjson::Document names = parsed(R"([{"name":"Ann"},{"name":"BOB"},{"id":3},{"name":7},"Eve",null])");
    game().setArrayList(names);
    game().setArrayList(names);
    EXPECT_EQ(game().getNames(), (std::vector<std::string>{"Ann", "BOB", "Ann", "BOB"}));

    // The comparison is exact: a different case or a trailing space makes another name.
    EXPECT_TRUE(game().isNameTaken("BOB"));
    EXPECT_FALSE(game().isNameTaken("bob"));
    EXPECT_FALSE(game().isNameTaken("Ann "));
    EXPECT_FALSE(game().isNameTaken(""));

    // The vector type is spelled out to choose the overload for a plain list of names, which here
    // empties the list instead of adding to it.
    game().setArrayList(std::vector<std::string>{});
    EXPECT_TRUE(game().getNames().empty());
    EXPECT_FALSE(game().isNameTaken("Ann"));
}

class CurrentVillageTest : public GameTest {};

TEST_F(CurrentVillageTest, ChangeVillageStepsRoundTheList) {
    struct Case {
        int current;
        bool previous;
        int expected;
    };
    const Case cases[] = {
        {33, false, 11},
        {11, true, 33},
        {22, true, 11},
        {11, false, 22},
        {22, false, 33},
        // A village that is not the player's: nothing to step from.
        {99, false, 99},
        {99, true, 99},
    };
    for (const Case& c : cases) {
        // The list is set before the id because setVillages replaces a current village that is not
        // in it. The other way round, 99 would become 11 before the step was tried.
        game().setVillages(villages({11, 22, 33}));
        game().setVillageId(c.current);
        game().changeVillage(c.previous);
        EXPECT_EQ(game().getVillageId(), c.expected) << c.current << (c.previous ? " previous" : " next");
        EXPECT_EQ(engine::Settings::instance().getInteger("village_id"), c.expected);
    }

    // With a single village, a step in either direction wraps round to the same one.
    game().setVillages(villages({11}));
    game().setVillageId(11);
    game().changeVillage(false);
    game().changeVillage(true);
    EXPECT_EQ(game().getVillageId(), 11);
}

TEST_F(CurrentVillageTest, StartsWithTheStoredVillageWhileItExists) {
    storeVillages({5, 6, 7});
    struct Case {
        int stored;
        int chosen;
    };
    // 0 and an unknown or damaged id fall back to the store's first village.
    for (Case c : {Case{6, 6}, Case{0, 5}, Case{42, 5}, Case{-6, 5}}) {
        // The setting is written before the reset, so that the new manager finds it. The choice is
        // also written back: a stored 42 ends as 5 in the settings.
        engine::Settings::instance().setInteger("village_id", c.stored);
        GameManager::resetForTests();
        EXPECT_EQ(game().getVillageId(), c.chosen) << c.stored;
        EXPECT_EQ(engine::Settings::instance().getInteger("village_id"), c.chosen) << c.stored;
    }

    // The empty answer must clear villages 5, 6 and 7 from the store, or the manager would fall
    // back to 5 instead of 0.
    storeVillages({});
    engine::Settings::instance().setInteger("village_id", 6);
    GameManager::resetForTests();
    EXPECT_EQ(game().getVillageId(), 0);
}

TEST_F(CurrentVillageTest, GetVillageIdPicksTheFirstStoredVillageLate) {
    // Asking too early gives 0, but that answer must not stick: the same manager, without a reset,
    // finds village 8 once the store has it.
    EXPECT_EQ(game().getVillageId(), 0);
    storeVillages({8, 9});
    EXPECT_EQ(game().getVillageId(), 8);
}

TEST_F(CurrentVillageTest, NewVillageListsKeepOrReplaceTheCurrentVillage) {
    game().setVillages(villages({4, 5}));
    EXPECT_EQ(game().getVillageId(), 4);
    game().setVillageId(5);
    game().setVillages(villages({4, 5, 6}));
    EXPECT_EQ(game().getVillageId(), 5);
    EXPECT_EQ(game().getVillagesCount(), 3);
    // Village 5 was lost: the screens must not keep showing it.
    game().setVillages(villages({4, 6}));
    EXPECT_EQ(game().getVillageId(), 4);
    // An empty list offers no replacement, so the last village, 4, stays current although the
    // count is 0.
    game().setVillages({});
    EXPECT_EQ(game().getVillagesCount(), 0);
    EXPECT_EQ(game().getVillageId(), 4);
}

// The player as each floor sees it: the game manager, the link's {P}, and
// the store's inbox (one letter to player 31 is stored).
struct SeenPlayer {
    int game;
    std::string path;
    size_t inbox;
    // Comparing all three views at once makes a disagreement between them fail in one check, and
    // the printer below shows which one differs.
    bool operator==(const SeenPlayer&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const SeenPlayer& seen) {
        return out << "{game " << seen.game << ", " << seen.path << ", inbox " << seen.inbox << "}";
    }
};

class PlayerTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        MessageModel::insertMessages(parsed(R"([{"id": 1, "sender": 2, "receiver": 31}])"));
    }

    SeenPlayer seen() {
        SeenPlayer now{game().getPlayerId(), "", MessageModel::getInboxMessages().size()};
        // The request is sent only for its URL, which the fixture records. No answer is delivered,
        // so looking does not change the player's state.
        ServerSide::getInstance()->updateGameData();
        now.path = lastPath();
        return now;
    }
};

TEST_F(PlayerTest, TheRegisteredIdIsTheOneEveryFloorSees) {
    ServerSide::getInstance()->registerPlayer("Ann", "dev-1");
    // Calling the recorded callback delivers the server's answer to the registration.
    pending.back()(R"({"player": {"id": 31}})");
    ASSERT_EQ(raised, std::vector<std::string>{events::kRegistered});
    const SeenPlayer registered{31, "game/player/31", 1};
    EXPECT_EQ(seen(), registered);
    EXPECT_EQ(engine::Settings::instance().getInteger("player_id"), 31);
    GameManager::resetForTests();
    EXPECT_EQ(seen(), registered) << "a new game manager";

    // The stored letter is for player 31, so the inbox of player 7 is empty.
    game().setPlayerId(7);
    EXPECT_EQ(seen(), (SeenPlayer{7, "game/player/7", 0}));
    EXPECT_EQ(engine::Settings::instance().getInteger("player_id"), 7);
}

TEST_F(PlayerTest, ADamagedStoredIdIsNoPlayerAnywhere) {
    const std::pair<const char*, int64_t> stored[] = {
        {"none yet", 0},
        {"negative", -31},
        {"one past INT_MAX", int64_t{INT_MAX} + 1},
        {"31 plus 2^32, which a cut to 32 bits would take for 31", (int64_t{1} << 32) + 31},
    };
    for (const auto& [note, value] : stored) {
        engine::Settings::instance().setInteger("player_id", value);
        GameManager::resetForTests();
        EXPECT_EQ(seen(), (SeenPlayer{0, "game/player/0", 0})) << note;
    }
    // No reset here: the manager that has just answered 0 must take up the newly stored id.
    engine::Settings::instance().setInteger("player_id", 31);
    EXPECT_EQ(seen(), (SeenPlayer{31, "game/player/31", 1}));
}

TEST_F(PlayerTest, TheServerClockOffsetIsTheStoresAndTheCountdownsToo) {
    game().setTimeDiff(500);
    EXPECT_EQ(engine::Settings::instance().getInteger("time_diff"), 500);
    EXPECT_EQ(inOneSecond([](int64_t now) { return Session::serverNow() - now; }), 500);
    // A date 500 seconds ahead of the device is the server's present moment, so nothing is left to
    // count down.
    EXPECT_EQ(inOneSecond([](int64_t now) { return GameUtilities::TimeIntervalSinceDate(now + 500); }), 0);
    // A damaged offset saturates instead of wrapping round.
    game().setTimeDiff(INT64_MAX);
    EXPECT_EQ(Session::serverNow(), INT64_MAX);
    // With the server's time at INT64_MAX, -2 is the first date whose difference no longer fits:
    // -1 would give exactly INT64_MIN, and -2 lies one below it.
    EXPECT_EQ(GameUtilities::TimeIntervalSinceDate(-2), INT64_MIN);
}

// Scenes that say which scene they are, as the village scenes do.
class SceneSwitchTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        for (int id = 1; id <= GameManager::kLastSceneId; ++id) GameManager::setSceneFactory(id, {});
        director().run(engine::Scene::create());
        // The director switches scenes only when changes are applied, so the running scene is read
        // after this call.
        director().applySceneChanges();
        loading = director().runningScene();
    }
    void TearDown() override {
        // The factories made by provide hold a pointer to this test object, so they must be gone
        // before it is.
        for (int id = 1; id <= GameManager::kLastSceneId; ++id) GameManager::setSceneFactory(id, {});
        GameTest::TearDown();
    }

    static engine::Director& director() { return engine::Director::instance(); }

    void provide(int id) {
        GameManager::setSceneFactory(id, [this, id] {
            ++made;
            // The factory itself reports the scene id, so getCurrentScene shows which factory ran,
            // and the counter how often.
            game().setCurrentScene(id);
            return engine::Scene::create();
        });
    }

    engine::Scene* loading = nullptr;
    int made = 0;
};

TEST_F(SceneSwitchTest, FirstScenePushesOverTheLoadingSceneLaterOnesReplace) {
    provide(GameManager::kOuterVillage);
    provide(GameManager::kWorldMap);

    game().runScene(GameManager::kOuterVillage);
    director().applySceneChanges();
    EXPECT_EQ(director().sceneCount(), 2u) << "the loading scene stays below";
    EXPECT_NE(director().runningScene(), loading);
    EXPECT_EQ(game().getCurrentScene(), GameManager::kOuterVillage);

    game().runScene(GameManager::kWorldMap);
    director().applySceneChanges();
    EXPECT_EQ(director().sceneCount(), 2u);
    EXPECT_EQ(game().getCurrentScene(), GameManager::kWorldMap);
    EXPECT_EQ(made, 2);
}

TEST_F(SceneSwitchTest, IdsWithoutAScene) {
    provide(GameManager::kOuterVillage);
    GameManager::setSceneFactory(GameManager::kMessage, [] { return std::unique_ptr<engine::Scene>(); });
    // 0, -1 and 12 name no scene, kReport has had its factory cleared in SetUp, and kMessage has
    // one that returns null. In each case the loading scene must stay alone.
    for (int id : {0, -1, 12, int{GameManager::kReport}, int{GameManager::kMessage}}) {
        game().runScene(id);
        director().applySceneChanges();
        EXPECT_EQ(director().sceneCount(), 1u) << id;
        EXPECT_EQ(game().getCurrentScene(), 0) << id;
    }
    // Setting a factory for 12 does not make it a scene id. The changes are not applied here, so
    // the last check can show that nothing was even queued.
    GameManager::setSceneFactory(12, [] { return engine::Scene::create(); });
    game().runScene(12);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(director().hasPendingSceneChange());
}

}  // namespace
