#include "app/GameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/GameFixture.h"
#include "engine/Scene.h"
#include "store/StoreContext.h"
#include "store/VillageModel.h"

namespace {

using testing_support::GameTest;

rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document document;
    EXPECT_TRUE(json::parse(text, document)) << text;
    return document;
}

// Stores the player's villages as a player-state answer would.
void storeVillages(const std::vector<int>& ids) {
    std::string text = "[";
    for (int id : ids) text += (text.size() > 1 ? ",{\"id\":" : "{\"id\":") + std::to_string(id) + "}";
    VillageModel::insertVillages(parsed(text + "]"));
}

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
    rapidjson::Document names = parsed(R"([{"name":"Ann"},{"name":"BOB"},{"id":3},{"name":7},"Eve",null])");
    game().setArrayList(names);
    game().setArrayList(names);
    EXPECT_EQ(game().getNames(), (std::vector<std::string>{"Ann", "BOB", "Ann", "BOB"}));

    EXPECT_TRUE(game().isNameTaken("BOB"));
    EXPECT_FALSE(game().isNameTaken("bob"));
    EXPECT_FALSE(game().isNameTaken("Ann "));
    EXPECT_FALSE(game().isNameTaken(""));

    game().setArrayList(std::vector<std::string>{});
    EXPECT_TRUE(game().getNames().empty());
    EXPECT_FALSE(game().isNameTaken("Ann"));
}

class CurrentVillageTest : public GameTest {};
class PlayerTest : public GameTest {};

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
        game().setVillages(villages({11, 22, 33}));
        game().setVillageId(c.current);
        game().changeVillage(c.previous);
        EXPECT_EQ(game().getVillageId(), c.expected) << c.current << (c.previous ? " previous" : " next");
        EXPECT_EQ(engine::Settings::instance().getInteger("village_id"), c.expected);
    }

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
        engine::Settings::instance().setInteger("village_id", c.stored);
        GameManager::resetForTests();
        EXPECT_EQ(game().getVillageId(), c.chosen) << c.stored;
        EXPECT_EQ(engine::Settings::instance().getInteger("village_id"), c.chosen) << c.stored;
    }

    storeVillages({});
    engine::Settings::instance().setInteger("village_id", 6);
    GameManager::resetForTests();
    EXPECT_EQ(game().getVillageId(), 0);
}

TEST_F(CurrentVillageTest, GetVillageIdPicksTheFirstStoredVillageLate) {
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
    game().setVillages({});
    EXPECT_EQ(game().getVillagesCount(), 0);
    EXPECT_EQ(game().getVillageId(), 4);
}

TEST_F(PlayerTest, ComesFromTheSettingsAndFeedsTheStore) {
    for (int64_t stored : {int64_t{0}, int64_t{77}, int64_t{1} << 40, int64_t{-3}}) {
        engine::Settings::instance().setInteger("player_id", stored);
        GameManager::resetForTests();
        int expected = stored == 77 ? 77 : 0;
        EXPECT_EQ(game().getPlayerId(), expected) << stored;
        EXPECT_EQ(StoreContext::playerId(), expected) << stored;
    }
    game().setPlayerId(12);
    EXPECT_EQ(StoreContext::playerId(), 12);
    game().setTimeDiff(500);
    EXPECT_EQ(inOneSecond([](int64_t now) { return StoreContext::serverNow() - now; }), 500);
}

// Scenes that say which scene they are, as the village scenes do.
class SceneSwitchTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        for (int id = 1; id <= GameManager::kLastSceneId; ++id) GameManager::setSceneFactory(id, {});
        director().run(engine::Scene::create());
        director().applySceneChanges();
        loading = director().runningScene();
    }
    void TearDown() override {
        for (int id = 1; id <= GameManager::kLastSceneId; ++id) GameManager::setSceneFactory(id, {});
        GameTest::TearDown();
    }

    static engine::Director& director() { return engine::Director::instance(); }

    void provide(int id) {
        GameManager::setSceneFactory(id, [this, id] {
            ++made;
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
    for (int id : {0, -1, 12, int{GameManager::kReport}, int{GameManager::kMessage}}) {
        game().runScene(id);
        director().applySceneChanges();
        EXPECT_EQ(director().sceneCount(), 1u) << id;
        EXPECT_EQ(game().getCurrentScene(), 0) << id;
    }
    GameManager::setSceneFactory(12, [] { return engine::Scene::create(); });
    game().runScene(12);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(director().hasPendingSceneChange());
}

}  // namespace
