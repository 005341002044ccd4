// The village screen learning of a new state while the player is busy on
// it: the dialogs he has open stay as they are, with what he typed, while
// the screen beneath and the main menu show the new state; a dialog that
// has sent an order goes with the answer to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/SendMessageDialog.h"
#include "dialogs/UpgradeBuildingDialog.h"
#include "engine/EditBox.h"
#include "scenes/MenuLayer.h"
#include "ui/DialogLayer.h"
#include "ui/MiniDialogLayer.h"

namespace {

class VillageRefreshTest : public testing_support::VillageTest {
  protected:
    // The player's state as the server answers it: village 5 named `name`
    // with plenty of everything, the moot hall at slot 1 at `hallLevel`, the
    // alliance building at slot 6 (the player is a member of alliance 2),
    // and the army overview at slot 3 when `overview`.
    static std::string state(const std::string& name, int hallLevel, bool overview = false) {
        std::string buildings = R"([{"id": 1, "type": 101, "side": 1, "level": )" +
                                std::to_string(hallLevel) +
                                R"(, "position": 1, "village_id": 5},
                                  {"id": 2, "type": 117, "side": 1, "level": 1, "position": 6, "village_id": 5})";
        if (overview)
            buildings += R"(, {"id": 3, "type": 104, "side": 1, "level": 1, "position": 3, "village_id": 5})";
        return R"({"villages": [{"id": 5, "name": ")" + name +
               R"(", "wood": 5000, "stone": 5000, "iron": 5000, "crop": 5000, "stores": 8000, "granaries": 8000}],
                   "buildings": )" +
               buildings + R"(],
                   "players": [{"id": 8, "alliance_id": 2, "name": "Ann"}],
                   "alliances": [{"id": 2, "player_id": 9, "name": "Red"}],
                   "player": {"golds": 0}})";
    }

    // The texts of the labels that are the village layer's own (not a
    // dialog's).
    static std::vector<std::string> villageTexts() {
        std::vector<std::string> texts;
        for (engine::Label* label : childrenOf<engine::Label>(*village())) texts.push_back(label->text());
        return texts;
    }
    static bool villageShows(const std::string& text) {
        std::vector<std::string> texts = villageTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Closes the notice that says why an order was not taken.
    static void closeNotice() {
        engine::Node* notice = director().runningScene()->findChildByTag(MiniDialogLayer::kNoticeTag);
        ASSERT_NE(notice, nullptr);
        tap(item("close_btn.png", notice));
        frame();
    }
    // The first node whose centre shows (is not clipped away by a list).
    static engine::Node* unclipped(const std::vector<engine::Node*>& nodes) {
        for (engine::Node* node : nodes) {
            engine::Rect box = node->worldBoundingBox();
            if (node->isPointUnclipped(engine::Vec2(box.midX(), box.midY()))) return node;
        }
        return nullptr;
    }
    // Every dialog anywhere on the running scene.
    static std::vector<engine::Node*> openDialogs() {
        return findAll([](engine::Node& n) { return dynamic_cast<DialogLayer*>(&n) != nullptr; });
    }
};

// The letter is the village layer's own dialog, the options the main
// menu's; both hold text the player is typing when the update comes.
TEST_F(VillageRefreshTest, AnIdleDialogKeepsItsTextFocusAndTapsWhileTheScreenBeneathShowsTheNewState) {
    struct Case {
        const char* note;
        std::function<void()> open;
        std::function<engine::Node*()> holder;  // what the dialog is a child of
        std::function<engine::EditBox*(engine::Node&)> input;
        std::string before;  // what the input holds once typed into
    };
    const Case cases[] = {
        {"a letter to the alliance, from the alliance building's menu",
         [] {
             tapSlot(6);
             tap(item("message.png"));
         },
         [] { return static_cast<engine::Node*>(village()); },
         [](engine::Node& dialog) { return static_cast<SendMessageDialog&>(dialog).bodyInput(); }, "Half a"},
        {"the village's new name, in the main menu's options", [] { tap(item("btn_options.png")); },
         [] { return static_cast<engine::Node*>(layer<MenuLayer>()); },
         [](engine::Node& dialog) { return static_cast<OptionsDialog&>(dialog).nameInput; }, "OakHalf a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        answer(state("Oak", 3));
        ASSERT_NE(show(GameManager::kInnerVillage), nullptr);
        c.open();
        std::vector<DialogLayer*> opened = childrenOf<DialogLayer>(*c.holder());
        ASSERT_EQ(opened.size(), 1u);
        DialogLayer* dialog = opened[0];
        engine::EditBox* input = c.input(*dialog);
        ASSERT_NE(input, nullptr);
        tap(input);
        ASSERT_EQ(engine::EditBox::focusedBox(), input);
        dispatcher().textInput("Half a");
        ASSERT_EQ(input->text(), c.before);
        EXPECT_EQ(item("btn_map.png"), nullptr);
        size_t listeners = dispatcher().listenerCount();

        answer(state("Ash", 4, true));
        frame();
        ASSERT_NE(village(), nullptr);
        // The dialog is the one the player had, as he left it.
        EXPECT_EQ(childrenOf<DialogLayer>(*c.holder()), std::vector<DialogLayer*>{dialog});
        EXPECT_EQ(input->text(), c.before);
        EXPECT_EQ(engine::EditBox::focusedBox(), input);
        // Beneath it, the new state: the name, the hall's level, and the
        // map button that the army overview brings to the menu.
        EXPECT_TRUE(villageShows("Ash"));
        EXPECT_TRUE(villageShows("4"));
        EXPECT_FALSE(villageShows("Oak"));
        EXPECT_FALSE(villageShows("3"));
        EXPECT_NE(item("btn_map.png"), nullptr);
        // Nothing was dropped and nothing left behind hears on.
        EXPECT_EQ(dispatcher().listenerCount(), listeners);

        // Typing goes on where it stopped, and the next tap, over the
        // hall's slot, is the dialog's: no dialog of the hall opens beneath.
        dispatcher().textInput(" thought");
        EXPECT_EQ(input->text(), c.before + " thought");
        tapSlot(1);
        EXPECT_EQ(openDialogs(), std::vector<engine::Node*>{dialog});

        // Closed, it leaves a screen that answers taps with the new state.
        tap(item("close_btn.png"));
        frame();
        EXPECT_TRUE(openDialogs().empty());
        tapSlot(1);
        std::vector<UpgradeBuildingDialog*> upgrades = childrenOf<UpgradeBuildingDialog>(*village());
        ASSERT_EQ(upgrades.size(), 1u);
        EXPECT_EQ(upgrades[0]->build().level, 4);
        frame();
    }
}

// The answer to a dialog's own order arrives as the update: the dialog goes
// and the screen shows what the order did, whether the dialog waited busy
// for the answer or sent the order and left going away to the rebuild.
TEST_F(VillageRefreshTest, ADialogThatSentAnOrderGoesWithTheAnswer) {
    struct Case {
        const char* note;
        std::function<void()> order;
        bool busy;  // whether the dialog waits busy for its answer
        std::string answer;
        const char* shown;  // a text of the village layer the answer brings
    };
    const Case cases[] = {
        {"the hall's upgrade",
         [] {
             tapSlot(1);
             tap(button("Upgrade"));
         },
         true, state("Oak", 4), "4"},
        {"the village's rename",
         [] {
             tap(item("btn_options.png"));
             tap(button("Change"));
         },
         true, state("Ash", 3), "Ash"},
        {"a boost, which the boosts dialog buys without a busy state",
         [] {
             tap(item("btn_options.png"));
             tap(button("Plus + Production + Shield"));
             tap(unclipped(withFrame("tiny_button.png")));
         },
         false, state("Oak", 4), "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        answer(state("Oak", 3));
        ASSERT_NE(show(GameManager::kInnerVillage), nullptr);
        pending.clear();
        c.order();
        ASSERT_EQ(openDialogs().size(), 1u);
        ASSERT_EQ(static_cast<DialogLayer*>(openDialogs()[0])->isBusy(), c.busy);
        ASSERT_EQ(pending.size(), 1u);

        pending.back()(c.answer);
        frame();
        EXPECT_TRUE(openDialogs().empty());
        EXPECT_FALSE(shows("Wait a Moment..."));
        EXPECT_TRUE(villageShows(c.shown));
        frame();
    }
}

// A press whose order did not go out, or was refused, leaves the dialog in
// the player's hands: the next update keeps it, with what it holds.
TEST_F(VillageRefreshTest, ADialogWhoseOrderWasRefusedStaysOpenThroughTheNextUpdate) {
    struct Case {
        const char* note;
        std::function<DialogLayer*()> open;
        std::function<void()> refuse;
        const char* action;  // the action button, back in its place
        const char* holds;   // a text the dialog still shows
    };
    const Case cases[] = {
        {"a letter without a title, refused before it went; the title typed after",
         [] {
             tapSlot(6);
             tap(item("message.png"));
             SendMessageDialog* letter = childrenOf<SendMessageDialog>(*village()).at(0);
             letter->bodyInput()->setText("Half a thought");
             return letter;
         },
         [this] {
             size_t before = sent.size();
             tap(button("Send"));
             EXPECT_EQ(sent.size(), before);
             closeNotice();
             childrenOf<SendMessageDialog>(*village()).at(0)->titleInput()->setText("Grain");
         },
         "Send", "Half a thought"},
        {"an upgrade the server refused",
         [] {
             tapSlot(1);
             return static_cast<DialogLayer*>(childrenOf<UpgradeBuildingDialog>(*village()).at(0));
         },
         [this] {
             tap(button("Upgrade"));
             ASSERT_FALSE(pending.empty());
             pending.back()(R"({"notice": "Not now."})");
             closeNotice();
         },
         "Upgrade", "Upgrade Building"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        answer(state("Oak", 3));
        ASSERT_NE(show(GameManager::kInnerVillage), nullptr);
        DialogLayer* dialog = c.open();
        c.refuse();
        ASSERT_FALSE(dialog->isBusy());

        answer(state("Ash", 4));
        frame();
        EXPECT_EQ(openDialogs(), std::vector<engine::Node*>{dialog});
        EXPECT_NE(button(c.action, dialog), nullptr);
        EXPECT_TRUE(shows(c.holds, dialog));
        EXPECT_TRUE(villageShows("Ash"));
        dialog->closeDialog(nullptr);
        frame();
    }
}

// A building's menu that is open stays open through an update, made from
// the new state: one menu, not a second, and none once the building no
// longer offers one.
TEST_F(VillageRefreshTest, AnOpenFlyerMenuFollowsTheNewState) {
    answer(state("Oak", 3));
    MasterScene* layer = show(GameManager::kInnerVillage);
    tapSlot(6);
    ASSERT_NE(layer->findChildByTag(ui::kBuildingMenuTag), nullptr);

    answer(state("Oak", 4));
    frame();
    std::vector<engine::Node*> menus =
        findAll([](engine::Node& n) { return n.tag() == ui::kBuildingMenuTag; }, layer);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(item("message.png"), nullptr);

    answer(R"({"villages": [{"id": 5, "name": "Oak", "stores": 100, "granaries": 100}],
               "buildings": [{"id": 2, "type": 101, "side": 1, "level": 1, "position": 6, "village_id": 5}]})");
    frame();
    EXPECT_EQ(layer->findChildByTag(ui::kBuildingMenuTag), nullptr);
}

}  // namespace

namespace {

// The world's answer opens the village, and the player's state comes in the
// same frame, before the screen has entered: it enters showing that state
// (here the switch between the villages, which the world's answer does not
// know of), before anything looks at it.
TEST_F(VillageRefreshTest, AStateHeardBeforeTheScreenEnteredShowsAsItEnters) {
    answer(state("Oak", 1));
    game().runScene(GameManager::kOuterVillage);
    answer(R"({"villages": [{"id": 5, "name": "Oak"}, {"id": 6, "name": "Elm"}], "player": {"golds": 0}})");
    director().applySceneChanges();
    ASSERT_NE(village(), nullptr);
    EXPECT_FALSE(findAll([](engine::Node& n) { return n.tag() == MasterScene::kNextVillageTag; }).empty());
}

}  // namespace
