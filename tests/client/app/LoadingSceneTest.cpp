#include "app/LoadingScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/GameFixture.h"
#include "engine/EditBox.h"
#include "engine/MainQueue.h"
#include "engine/PushClient.h"
#include "engine/SpriteFrameCache.h"
#include "net/GameEvents.h"
#include "store/VillageModel.h"

namespace {

using Events = std::vector<std::string>;
using testing_support::GameTest;

class LoadingSceneTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        GameManager::setSceneFactory(GameManager::kOuterVillage, [this] {
            ++villagesMade;
            return engine::Scene::create();
        });
    }
    void TearDown() override {
        GameManager::setSceneFactory(GameManager::kOuterVillage, {});
        GameTest::TearDown();
    }

    // The loading scene running, with the push ids delivered.
    LoadingScene& launch() {
        engine::Director& director = engine::Director::instance();
        director.run(LoadingScene::createScene());
        director.applySceneChanges();
        engine::MainQueue::instance().drain();
        auto& children = director.runningScene()->children();
        EXPECT_EQ(children.size(), 1u);
        auto* layer = children.empty() ? nullptr : dynamic_cast<LoadingScene*>(children.front().get());
        EXPECT_NE(layer, nullptr);
        return *layer;
    }

    static engine::Node* part(LoadingScene& scene, const char* name) { return scene.findChildByName(name); }
    static bool shown(LoadingScene& scene, const char* name) {
        engine::Node* node = part(scene, name);
        return node && node->isVisibleOnScreen();
    }
    // Which parts the player sees, in a fixed order: loading caption, error
    // text, retry button, name prompt, name input, "OK".
    static std::string visibleParts(LoadingScene& scene) {
        std::string seen;
        for (const char* name :
             {LoadingScene::kLoadingTextName, LoadingScene::kErrorLabelName, LoadingScene::kRetryMenuName,
              LoadingScene::kNameLabelName, LoadingScene::kNameInputName, LoadingScene::kSubmitMenuName}) {
            seen += shown(scene, name) ? '1' : '0';
        }
        return seen;
    }
    static constexpr const char* kLoadingState = "100000";
    static constexpr const char* kFailedState = "011000";
    static constexpr const char* kNameEntryState = "000111";

    static std::string prompt(LoadingScene& scene) {
        auto* label = dynamic_cast<engine::Label*>(part(scene, LoadingScene::kNameLabelName));
        return label ? label->text() : "<no prompt>";
    }
    static engine::EditBox& input(LoadingScene& scene) {
        return *dynamic_cast<engine::EditBox*>(part(scene, LoadingScene::kNameInputName));
    }
    // Taps the button of a menu part through the dispatcher.
    static void press(LoadingScene& scene, const char* menuName) {
        engine::Node* menu = part(scene, menuName);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->childCount(), 1u);
        engine::Rect box = menu->children().front()->worldBoundingBox();
        engine::EventDispatcher& dispatcher = engine::Director::instance().eventDispatcher();
        dispatcher.touchBegan(engine::Vec2(box.midX(), box.midY()));
        dispatcher.touchEnded(engine::Vec2(box.midX(), box.midY()));
    }
    void submit(LoadingScene& scene, const std::string& name) {
        input(scene).setText(name);
        press(scene, LoadingScene::kSubmitMenuName);
    }
    // Delivers the answer to the request sent `index`-th.
    void deliver(size_t index, const std::string& body) {
        ASSERT_LT(index, pending.size());
        pending[index](body);
    }
    static std::string code() { return engine::PushClient::instance().userId(); }

    int villagesMade = 0;
};

TEST_F(LoadingSceneTest, AStoredPlayerSkipsTheFormAndOpensTheVillage) {
    registerAs(27);
    LoadingScene& scene = launch();
    EXPECT_EQ(sent,
              (std::vector<std::string>{"https://game.test/game/world", "https://game.test/game/player/27"}));
    EXPECT_EQ(visibleParts(scene), kLoadingState);
    EXPECT_EQ(part(scene, LoadingScene::kNameInputName), nullptr);
    EXPECT_TRUE(engine::SpriteFrameCache::instance().hasFrame("loadingtext.png"));

    // A store that holds a village (a returning player) shows it on the
    // first answer, whichever it is.
    deliver(0, R"({"villages": [{"id": 5, "name": "Oak"}]})");
    EXPECT_EQ(villagesMade, 1);
    deliver(1, "{}");
    EXPECT_EQ(villagesMade, 1);  // the second answer is the village's to hear
    engine::Director& director = engine::Director::instance();
    director.applySceneChanges();
    EXPECT_EQ(director.sceneCount(), 2u);  // pushed over the loading scene
    EXPECT_EQ(game().getCurrentScene(), GameManager::kOuterVillage);
}

TEST_F(LoadingSceneTest, TheFormShowsOnceTheNamesHaveCome) {
    LoadingScene& scene = launch();
    EXPECT_EQ(sent, std::vector<std::string>{"https://game.test/game/players"});
    EXPECT_EQ(visibleParts(scene), kLoadingState);
    EXPECT_EQ(game().getPlayerCode(), code());
    EXPECT_FALSE(code().empty());

    deliver(0, R"([{"name":"Ann"}])");
    EXPECT_EQ(visibleParts(scene), kNameEntryState);
    EXPECT_EQ(prompt(scene), "Enter a name:");
    EXPECT_TRUE(input(scene).isEditing());
    EXPECT_EQ(input(scene).maxLength(), 25);
    EXPECT_EQ(villagesMade, 0);
}

TEST_F(LoadingSceneTest, NamesAreCheckedLocallyBeforeRegistering) {
    LoadingScene& scene = launch();
    deliver(0, R"([{"name":"Bobby"},{"name":"Ann Lee"}])");
    struct Case {
        const char* name;
        const char* answer;
    };
    const Case refused[] = {
        {"", "The name is too short"},    {"ab", "The name is too short"},
        {"abc", "The name is too short"}, {"\xc3\xa9t", "The name is too short"},  // 3 bytes, 2 letters
        {"Bobby", "The name is taken"},   {"Ann Lee", "The name is taken"},
    };
    for (const Case& c : refused) {
        submit(scene, c.name);
        EXPECT_EQ(prompt(scene), c.answer) << c.name;
        EXPECT_EQ(visibleParts(scene), kNameEntryState) << c.name;
    }
    EXPECT_EQ(sent.size(), 1u);

    // Edited after "taken", the name is checked again against the same list;
    // a name that differs only in case is not taken.
    submit(scene, "ann lee");
    EXPECT_EQ(lastPath(), "game/register/ann%20lee/" + code());
    EXPECT_EQ(visibleParts(scene), kLoadingState);
    EXPECT_TRUE(game().getNames().empty());
    EXPECT_FALSE(input(scene).isEditing());
}

TEST_F(LoadingSceneTest, FourBytesAreEnough) {
    LoadingScene& scene = launch();
    deliver(0, "[]");
    submit(scene, "Dave");
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(lastPath(), "game/register/Dave/" + code());
}

TEST_F(LoadingSceneTest, AFailedNamesDownloadIsTriedAgain) {
    LoadingScene& scene = launch();
    deliver(0, "");
    EXPECT_EQ(visibleParts(scene), kFailedState);
    auto* error = dynamic_cast<engine::Label*>(part(scene, LoadingScene::kErrorLabelName));
    EXPECT_EQ(
        error->text(),
        "Opps!! It seems there is an error accured while loading \nthe game...Check the internet connection "
        "or try agian.");

    press(scene, LoadingScene::kRetryMenuName);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(lastPath(), "game/players");
    EXPECT_EQ(visibleParts(scene), kLoadingState);

    deliver(1, R"([{"name":"Ann"}])");
    EXPECT_EQ(visibleParts(scene), kNameEntryState);
}

TEST_F(LoadingSceneTest, AFailedRegistrationResendsTheSameNameWithoutTheForm) {
    LoadingScene& scene = launch();
    deliver(0, R"([{"name":"Ann"}])");
    submit(scene, "Carolus");
    const std::string registration = "game/register/Carolus/" + code();
    EXPECT_EQ(lastPath(), registration);

    deliver(1, R"({"player":{"id":0}})");
    EXPECT_EQ(raised, (Events{events::kDataUpdated, events::kUpdateFailed}));
    EXPECT_EQ(visibleParts(scene), kFailedState);

    press(scene, LoadingScene::kRetryMenuName);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(lastPath(), registration);
    EXPECT_EQ(visibleParts(scene), kLoadingState);

    // A names list that comes late does not bring the form back.
    answer(R"([{"name":"Ann"}])");
    EXPECT_EQ(visibleParts(scene), kLoadingState);

    deliver(2, R"({"player":{"id":61}})");
    EXPECT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[3], "https://game.test/game/world");
    EXPECT_EQ(sent[4], "https://game.test/game/player/61");
    deliver(3, R"({"villages": [{"id": 5, "name": "Oak"}]})");
    EXPECT_EQ(villagesMade, 1);
}

TEST_F(LoadingSceneTest, AFailedDownloadOfTheGameIsTriedAgain) {
    registerAs(9);
    LoadingScene& scene = launch();
    deliver(0, "");
    EXPECT_EQ(visibleParts(scene), kFailedState);
    press(scene, LoadingScene::kRetryMenuName);
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2], "https://game.test/game/world");
    EXPECT_EQ(sent[3], "https://game.test/game/player/9");
    EXPECT_EQ(villagesMade, 0);
}

// A first start (or a new device): the store is empty, so the world's
// answer alone has no village to show. Whether the player's state failed
// first or came without a village, "Try Again" stays on screen, and the
// game opens once the state arrives.
TEST_F(LoadingSceneTest, AnEmptyStoreWaitsForThePlayersStateAndOffersTryAgainWithoutIt) {
    const char* world = R"({"map": []})";
    const char* state = R"({"villages": [{"id": 5, "name": "Oak"}]})";
    struct Case {
        const char* name;
        std::vector<std::pair<size_t, const char*>> answers;  // request index, body
        const char* after;
    };
    const Case cases[] = {
        {"the state fails before the world comes", {{1, ""}, {0, world}}, kFailedState},
        {"the state fails after the world came", {{0, world}, {1, ""}}, kFailedState},
        {"the world comes first and the state follows", {{0, world}}, kLoadingState},
        {"neither answer holds a village", {{0, world}, {1, R"({"villages": []})"}}, kFailedState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VillageModel::clearData();
        registerAs(9);
        sent.clear();
        pending.clear();
        villagesMade = 0;
        LoadingScene& scene = launch();
        for (const auto& [index, body] : c.answers) deliver(index, body);
        EXPECT_EQ(visibleParts(scene), c.after);
        EXPECT_EQ(villagesMade, 0);

        if (std::string(c.after) == kFailedState) {
            press(scene, LoadingScene::kRetryMenuName);
            ASSERT_EQ(sent.size(), 4u);
            deliver(2, world);
            deliver(3, state);
        } else {
            deliver(1, state);
        }
        EXPECT_EQ(villagesMade, 1);
    }
}

// A device registered before tokens: the player's id in the settings, the
// player's rows in the store, no token. It registers again with the name
// the store holds and its own code (again after a failure and "Try
// Again"), then downloads as usual: with a token when the server gave one,
// and without one from a server that gives none, which a later "Try Again"
// asks for one once more.
TEST_F(LoadingSceneTest, AnOldDataFolderRegistersAgainWithItsPlayersName) {
    const std::string token = "0a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f9";
    const std::string registration = "https://game.test/game/register/Old%20Gwen/";
    struct Case {
        const char* name;
        std::string answer;
        std::string authorization;  // sent with the downloads that follow
        std::string retried;        // what "Try Again" sends after failed downloads
    };
    const Case cases[] = {
        {"a server with tokens", R"({"player":{"id":27},"token":")" + token + R"("})", "Bearer " + token,
         "https://game.test/game/world"},
        {"a server from before tokens", R"({"player":{"id":27}})", "", registration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registerAs(0);
        game().setPlayerId(27);
        answer(R"({"players":[{"id":3,"name":"Bran"},{"id":27,"name":"Old Gwen"}],)"
               R"("villages":[{"id":5,"name":"Oak"}]})");
        sent.clear();
        authorizations.clear();
        pending.clear();
        villagesMade = 0;
        LoadingScene& scene = launch();
        EXPECT_EQ(sent, std::vector<std::string>{registration + code()});
        EXPECT_EQ(visibleParts(scene), kLoadingState);

        // Nothing but the registration's answer moves the scene on, though
        // the store already holds a village.
        answer("[]");
        EXPECT_EQ(villagesMade, 0);
        deliver(0, "");
        EXPECT_EQ(visibleParts(scene), kFailedState);
        press(scene, LoadingScene::kRetryMenuName);
        EXPECT_EQ(sent, (std::vector<std::string>{registration + code(), registration + code()}));

        deliver(1, c.answer);
        EXPECT_EQ(sent, (std::vector<std::string>{registration + code(), registration + code(),
                                                  "https://game.test/game/world",
                                                  "https://game.test/game/player/27"}));
        EXPECT_EQ(authorizations, (std::vector<std::string>{"", "", c.authorization, c.authorization}));
        deliver(2, "");
        deliver(3, "");
        press(scene, LoadingScene::kRetryMenuName);
        ASSERT_GE(sent.size(), 5u);
        EXPECT_EQ(sent[4].substr(0, c.retried.size()), c.retried);
        EXPECT_EQ(game().getPlayerId(), 27);
        EXPECT_EQ(villagesMade, 0);
    }
}

// Without its player's name in the store there is nothing to register
// again with: the device forgets the id and starts as on a first start.
TEST_F(LoadingSceneTest, AnOldDataFolderWithoutThePlayersNameStartsAfresh) {
    game().setPlayerId(27);
    answer(R"({"players":[{"id":3,"name":"Bran"}]})");
    LoadingScene& scene = launch();
    EXPECT_EQ(sent, std::vector<std::string>{"https://game.test/game/players"});
    EXPECT_EQ(engine::Settings::instance().getInteger("player_id"), 0);
    deliver(0, R"([{"name":"Bran"}])");
    EXPECT_EQ(visibleParts(scene), kNameEntryState);
    submit(scene, "Gwendolen");
    EXPECT_EQ(lastPath(), "game/register/Gwendolen/" + code());
}

}  // namespace
