/*
 * Plays the loading scene from launch to the village against a server whose answers the tests
 * write, and checks what is on screen, which requests go out and when the village's scene is made.
 * A device that knows its player downloads the world and the player's state at once; others fetch
 * the list of names, show the form, register and then download. The fixture keeps requests in sent
 * and their handlers in pending under the same index, so deliver(n, body) answers request n, and a
 * retry adds new entries. The table of moves is tested by itself, without a scene.
 */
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
#include "util/DeviceAccount.h"

namespace {

using Events = std::vector<std::string>;
using testing_support::GameTest;

// The village's scene is replaced by an empty one that counts how often it is made, so a test can
// tell that the game opened, and opened once, without building a real village.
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
        // The factory holds a pointer to this fixture, so it has to go before the fixture does.
        GameManager::setSceneFactory(GameManager::kOuterVillage, {});
        GameTest::TearDown();
    }

    // The loading scene running, with the push ids delivered.
    LoadingScene& launch() {
        // The steps depend on their order: the scene is set running, the change is applied, and
        // only then is the queue drained, so that the push ids reach a running scene. The layer is
        // the only child of the scene createScene() returns and belongs to it.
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
        // One digit per name in the list, 1 for visible: error text and retry button alone give
        // 011000.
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
    // Only for a scene that has the form: without the input the cast gives null, and the reference
    // would be invalid.
    static engine::EditBox& input(LoadingScene& scene) {
        return *dynamic_cast<engine::EditBox*>(part(scene, LoadingScene::kNameInputName));
    }
    // Taps the button of a menu part through the dispatcher.
    static void press(LoadingScene& scene, const char* menuName) {
        // The menu's only child is its button; a tap on the middle of its world box goes through
        // the event dispatcher as a finger's would. A failed ASSERT leaves this helper alone, and
        // the calling test runs on.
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
    void deliver(size_t index, const Http::Response& body) {
        // The index counts from the last clearing of the lists, not from the last retry. Handlers
        // stay in the list, so an older request can be answered after a newer one.
        ASSERT_LT(index, pending.size());
        pending[index](body);
    }
    // The push user id doubles as the player code, which ends the registration's path.
    static std::string code() { return engine::PushClient::instance().userId(); }

    int villagesMade = 0;
};

TEST_F(LoadingSceneTest, AStoredPlayerSkipsTheFormAndOpensTheVillage) {
    registerAs(27);
    LoadingScene& scene = launch();
    // The world goes first and the state second; the tests with a stored player rely on 0 and 1
    // meaning these two.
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
    // Without this, two empty codes would pass the comparison above.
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
    // Length is counted in bytes and the least is four. The last two names are long enough and
    // fail only against the downloaded list.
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
    // Still just the request for the names: none of the six refusals reached the server.
    EXPECT_EQ(sent.size(), 1u);

    // Edited after "taken", the name is checked again against the same list;
    // a name that differs only in case is not taken.
    submit(scene, "ann lee");
    EXPECT_EQ(lastPath(), "game/register/ann%20lee/" + code());
    EXPECT_EQ(visibleParts(scene), kLoadingState);
    // The list is dropped once the name is sent, and the input stops editing.
    EXPECT_TRUE(game().getNames().empty());
    EXPECT_FALSE(input(scene).isEditing());
}

TEST_F(LoadingSceneTest, FourBytesAreEnough) {
    LoadingScene& scene = launch();
    // An empty list is a good answer and shows the form, unlike the empty body that stands for a
    // failed request.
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

    deliver(1, "");
    EXPECT_EQ(raised, (Events{events::kDataUpdated, events::kUpdateFailed}));
    EXPECT_EQ(visibleParts(scene), kFailedState);

    press(scene, LoadingScene::kRetryMenuName);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(lastPath(), registration);
    EXPECT_EQ(visibleParts(scene), kLoadingState);

    // A names list that comes late does not bring the form back.
    answer(R"([{"name":"Ann"}])");
    EXPECT_EQ(visibleParts(scene), kLoadingState);

    // The late list came through answer(), which adds nothing to sent, so the repeated
    // registration is still request 2 and the downloads it starts become 3 and 4.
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
    // Both downloads are sent again, 2 + 2 in all, although only the world's had failed and the
    // state was still awaited.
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
    // A good answer, but without villages: it counts as one of the two downloads and cannot open
    // the game.
    const char* world = R"({"map": []})";
    const char* state = R"({"villages": [{"id": 5, "name": "Oak"}]})";
    struct Case {
        const char* name;
        std::vector<std::pair<size_t, const char*>> answers;  // request index, body
        const char* after;
    };
    // With an empty store, what follows depends on what is still to come: after the world alone
    // the state is awaited, while a failed state, or two good answers without a village, bring
    // "Try Again".
    const Case cases[] = {
        {"the state fails before the world comes", {{1, ""}, {0, world}}, kFailedState},
        {"the state fails after the world came", {{0, world}, {1, ""}}, kFailedState},
        {"the world comes first and the state follows", {{0, world}}, kLoadingState},
        {"neither answer holds a village", {{0, world}, {1, R"({"villages": []})"}}, kFailedState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The villages of the previous row would open the game on the first answer, and the lists
        // are emptied so that the indexes start from 0 again.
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
            // Nothing failed in this row, so the state is still the first launch's request 1.
            deliver(1, state);
        }
        EXPECT_EQ(villagesMade, 1);
    }
}

// A refused name (the server's own folding finds it taken, say) brings the
// form back with the server's reason, or "The name is taken" from a server
// that gives none; the next name is checked and sent as the first was.
TEST_F(LoadingSceneTest, ARefusedNameBringsTheFormBackWithTheReason) {
    struct Case {
        const char* name;
        const char* answer;
        const char* prompt;
    };
    // A player id of 0 marks the refusal; the notice, when there is one, becomes the prompt.
    const Case cases[] = {
        {"a look-alike of a taken name", R"({"player":{"id":0},"notice":"That name is taken."})",
         "That name is taken."},
        {"a server without notices", R"({"player":{"id":0}})", "The name is taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        pending.clear();
        LoadingScene& scene = launch();
        deliver(0, R"([{"name":"Aldric"}])");
        // The local check minds case, so ALDRIC passes against Aldric and the refusal has to come
        // from the server.
        submit(scene, "ALDRIC");
        EXPECT_EQ(lastPath(), "game/register/ALDRIC/" + code());
        deliver(1, c.answer);
        EXPECT_EQ(scene.state(), LoadingScene::State::NameEntry);
        EXPECT_EQ(visibleParts(scene), kNameEntryState);
        EXPECT_EQ(prompt(scene), c.prompt);
        EXPECT_EQ(input(scene).text(), "ALDRIC");

        submit(scene, "Aldric the Second");
        EXPECT_EQ(lastPath(), "game/register/Aldric%20the%20Second/" + code());
        deliver(2, R"({"player":{"id":44}})");
        // The names, two registrations, the world and the state.
        EXPECT_EQ(sent.size(), 5u);
        EXPECT_EQ(sent[4], "https://game.test/game/player/44");
        EXPECT_EQ(DeviceAccount::playerName(), "Aldric the Second");
        // Puts the device back to having no player; with 44 still known the next row would
        // download instead of showing the form.
        registerAs(0);
    }
}

// The scene's moves, one row a move; the rows not listed leave the state as
// it is.
TEST_F(LoadingSceneTest, Transitions) {
    using State = LoadingScene::State;
    using Input = LoadingScene::Input;
    using Request = LoadingScene::Request;
    struct Row {
        const char* note;
        State from;
        Input input;
        LoadingScene::Facts facts;
        State to;
        Request request;
    };
    // Fields left out keep their defaults. The facts waiting and lastOne differ only in
    // downloadsLeft, and that decides the case of an answer without a village: with 1 left the
    // scene waits, with 0 it fails.
    const LoadingScene::Facts none{};
    const LoadingScene::Facts player{.hasPlayer = true};
    const LoadingScene::Facts named{.nameSent = true};
    const LoadingScene::Facts village{.hasPlayer = true, .hasVillage = true};
    const LoadingScene::Facts waiting{.hasPlayer = true, .downloadsLeft = 1};
    const LoadingScene::Facts lastOne{.hasPlayer = true, .downloadsLeft = 0};
    // Start out of Failed goes three ways by the facts: a known player downloads, a name already
    // sent is registered again, and with neither the names are fetched. A village in the store
    // opens the game even from Failed, since the other download's answer can still come.
    const Row rows[] = {
        {"a new device asks for the names", State::FetchingNames, Input::Start, none, State::FetchingNames,
         Request::Names},
        {"a known player downloads at once, token or not", State::FetchingNames, Input::Start, player,
         State::Downloading, Request::Downloads},
        {"Try Again after a failed names list", State::Failed, Input::Start, none, State::FetchingNames,
         Request::Names},
        {"Try Again after a failed registration sends it again", State::Failed, Input::Start, named,
         State::Registering, Request::Registration},
        {"Try Again after failed downloads", State::Failed, Input::Start, player, State::Downloading,
         Request::Downloads},
        {"the names list shows the form", State::FetchingNames, Input::NamesCame, none, State::NameEntry,
         Request::None},
        {"a late names list while registering", State::Registering, Input::NamesCame, named,
         State::Registering, Request::None},
        {"a chosen name is registered", State::NameEntry, Input::NameChosen, named, State::Registering,
         Request::Registration},
        {"the registration's id starts the downloads", State::Registering, Input::Registered, player,
         State::Downloading, Request::Downloads},
        {"a refused name brings the form back", State::Registering, Input::RegistrationRefused, none,
         State::NameEntry, Request::None},
        {"a download with the village opens it", State::Downloading, Input::Downloaded, village, State::Done,
         Request::None},
        {"the world alone waits for the state", State::Downloading, Input::Downloaded, waiting,
         State::Downloading, Request::None},
        {"both came and neither had a village", State::Downloading, Input::Downloaded, lastOne, State::Failed,
         Request::None},
        {"the village after its partner failed", State::Failed, Input::Downloaded, village, State::Done,
         Request::None},
        {"a failure while fetching names", State::FetchingNames, Input::Failed, none, State::Failed,
         Request::None},
        {"a failure while registering", State::Registering, Input::Failed, named, State::Failed,
         Request::None},
        {"a failure while downloading", State::Downloading, Input::Failed, waiting, State::Failed,
         Request::None},
        {"Start does nothing on the form", State::NameEntry, Input::Start, none, State::NameEntry,
         Request::None},
        {"nothing moves the village's screen back", State::Done, Input::Failed, village, State::Done,
         Request::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // transition() is called on the class with everything it needs as arguments, so the rows
        // do not affect one another and need no scene.
        LoadingScene::Move move = LoadingScene::transition(row.from, row.input, row.facts);
        EXPECT_EQ(move.state, row.to);
        EXPECT_EQ(move.request, row.request);
    }
}

// A device with its player but without a token (a server that hands out
// none, or a lost token file) downloads at once: a server that never
// answers 401 never sees a registration. Only a 401 registers the player
// again, with the name the device knows (the account file, else the store's
// record of the player) and its code, and the refused request goes again.
TEST_F(LoadingSceneTest, AKnownPlayerWithoutATokenDownloadsAndRegistersAgainOnlyOnA401) {
    const std::string token = "0a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f9";
    const std::string registration = "https://game.test/game/register/Old%20Gwen/";
    struct Case {
        const char* name;
        bool accountFile;  // else only the store names the player
    };
    for (const Case& c :
         {Case{"the account file names the player", true}, Case{"an old data folder", false}}) {
        SCOPED_TRACE(c.name);
        // registerAs(27) would give the device a token as well; setting only the id after
        // registerAs(0) makes a player without one.
        registerAs(0);
        game().setPlayerId(27);
        if (c.accountFile) DeviceAccount::remember(27, "Old Gwen");
        // Both rows get the name into the store, so the flag decides only whether the account file
        // has it too. The empty villages list keeps the row before from leaving a village that
        // would open at once.
        answer(R"({"players":[{"id":3,"name":"Bran"},{"id":27,"name":"Old Gwen"}],"villages":[]})");
        sent.clear();
        authorizations.clear();
        pending.clear();
        villagesMade = 0;
        LoadingScene& scene = launch();
        EXPECT_EQ(sent, (std::vector<std::string>{"https://game.test/game/world",
                                                  "https://game.test/game/player/27"}));

        deliver(0, R"({"map": [], "players": [{"id": 27, "name": "Old Gwen"}]})");
        // The 401 is not treated as a failed download: the scene stays on the loading caption and
        // registers by itself, without "Try Again".
        deliver(1, Http::Response(401, "this request needs the bearer token of the player it acts for"));
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[2], registration + code());
        EXPECT_EQ(visibleParts(scene), kLoadingState);
        deliver(2, R"({"player":{"id":27},"token":")" + token + R"("})");
        // Only the refused state is asked for again; the world's answer had come and is not
        // repeated.
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(sent[3], "https://game.test/game/player/27");
        EXPECT_EQ(authorizations[3], "Bearer " + token);
        deliver(3, R"({"villages": [{"id": 5, "name": "Oak"}]})");
        EXPECT_EQ(villagesMade, 1);
        EXPECT_EQ(game().getPlayerId(), 27);
        EXPECT_EQ(DeviceAccount::playerName(), "Old Gwen");
        // The next row launches its own scene, so the director must not still hold this row's.
        engine::Director::instance().reset();
    }
}

// Without a name to register with, a 401 leaves nothing to prove the player
// with: the device forgets the id and starts as on a first start.
TEST_F(LoadingSceneTest, A401WithoutThePlayersNameStartsAfresh) {
    game().setPlayerId(27);
    // The store names player 3 only, so nothing on the device tells the name of 27.
    answer(R"({"players":[{"id":3,"name":"Bran"}]})");
    LoadingScene& scene = launch();
    deliver(1, Http::Response(401, "this request needs the bearer token of the player it acts for"));
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(lastPath(), "game/players");
    EXPECT_EQ(engine::Settings::instance().getInteger("player_id"), 0);
    // The world's answer from the abandoned download comes late; it must not disturb the wait for
    // the names, which are request 2.
    deliver(0, R"({"map": []})");
    deliver(2, R"([{"name":"Bran"}])");
    EXPECT_EQ(visibleParts(scene), kNameEntryState);
    submit(scene, "Gwendolen");
    EXPECT_EQ(lastPath(), "game/register/Gwendolen/" + code());
}

// Settings replaced by garbage lose the player's id, but not the player:
// the account file gives it back, and the device plays on as before.
TEST_F(LoadingSceneTest, DamagedSettingsCostNothing) {
    registerAs(27);
    DeviceAccount::remember(27, "Gwen");
    engine::Settings::instance().clearForTests();
    // Makes the account forget what it holds in memory, so the id has to come from the file.
    DeviceAccount::resetForTests();
    LoadingScene& scene = launch();
    EXPECT_EQ(sent,
              (std::vector<std::string>{"https://game.test/game/world", "https://game.test/game/player/27"}));
    // Request 1 is the state's; the token outlived the settings.
    EXPECT_EQ(authorizations[1], "Bearer " + kDeviceToken);
    // The recovered id is written back to the settings, not only used for this run.
    EXPECT_EQ(engine::Settings::instance().getInteger("player_id"), 27);
    deliver(1, R"({"villages": [{"id": 5, "name": "Oak"}]})");
    EXPECT_EQ(villagesMade, 1);
    (void)scene;
}

}  // namespace
