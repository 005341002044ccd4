/*
 * Checks the options dialog, which renames the village, switches notices and sound and leads to
 * three other dialogs, and the resource overview that is one of those. The overview's figures are
 * first compared as plain numbers from figuresOf() and then as texts, bars and colours in the open
 * dialog. The store is filled from JSON before a dialog is created. Requests go nowhere: a test
 * reads their path from the fixture and plays the server by calling the waiting callback itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/BuyResourcesDialog.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PlusDialog.h"
#include "dialogs/VillageResourcesDialog.h"
#include "engine/Audio.h"
#include "engine/Menu.h"
#include "engine/ProgressBar.h"
#include "engine/Scene.h"
#include "store/ArmyModel.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"
#include "ui/Sound.h"
#include "util/Preferences.h"
#include "util/Session.h"

namespace {

using engine::Vec2;
using Figures = VillageResourcesDialog::Figures;

// The frame's top edge on the 768 x 1024 layout, and its left edge.
constexpr float kTop = 512 + 300;
constexpr float kLeft = 384 - 260;

// Adds JSON builders for the store and readers that collect what one row of a dialog shows, so
// that a test can compare a whole row at once.
class OptionsDialogTest : public testing_support::VillageTest {
  protected:
    // The base sets up first, and the empty scene must run before open() can use it as the default
    // parent.
    void SetUp() override {
        VillageTest::SetUp();
        runEmptyScene();
    }

    // Village 5, Oak, with the same stock of everything.
    static void oak(const std::string& stock = "500", const std::string& stores = "1000",
                    const std::string& granaries = "2000") {
        // The values are pasted in as text, so a case can pass a negative or oversized number
        // unchanged. Stores limit wood, stone and iron, and granaries limit the crop.
        villages(R"([{"id": 5, "name": "Oak", "wood": )" + stock + R"(, "stone": )" + stock +
                 R"(, "iron": )" + stock + R"(, "crop": )" + stock + R"(, "stores": )" + stores +
                 R"(, "granaries": )" + granaries + "}]");
    }
    static void armies(const std::string& text) { insert(text, ArmyModel::insertArmies); }

    // A standing building of village 5 as the server sends it.
    static std::string build(int id, int type, int side, int level) {
        // The id also serves as the position, so buildings with different ids never share a slot.
        return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "side": )" +
               std::to_string(side) + R"(, "level": )" + std::to_string(level) + R"(, "position": )" +
               std::to_string(id) + R"(, "village_id": 5})";
    }
    static std::string list(const std::vector<std::string>& items) {
        std::string text = "[";
        for (const std::string& item : items) text += (text.size() > 1 ? "," : "") + item;
        return text + "]";
    }

    // Hands the dialog to the given parent, or to the running scene if there is none. The returned
    // pointer is borrowed and ends with the dialog.
    template <class Dialog>
    static Dialog* open(std::unique_ptr<Dialog> dialog, engine::Node* parent = nullptr) {
        EXPECT_NE(dialog, nullptr);
        if (!parent) parent = director().runningScene();
        return dialog ? parent->addChild(std::move(dialog), 10) : nullptr;
    }

    // Returns a plain Node so that the versions for different dialog types share one signature and
    // fit in one table of function pointers.
    template <class T>
    static engine::Node* firstOf(engine::Node& parent) {
        std::vector<T*> found = childrenOf<T>(parent);
        return found.empty() ? nullptr : found.front();
    }

    // What one resource row shows: its texts from left to right and how
    // full its bar is, if it has one (with the bar's back).
    struct ResourceRow {
        std::vector<std::string> texts;
        // Empty means that there is no bar at all, which differs from a bar at 0 percent.
        std::optional<float> percent;
        bool back = false;
    };
    static ResourceRow resourceRow(engine::Node* dialog, int row) {
        // Rows are 62 apart, so row 1 lies at 684 and row 4 at 498. A child belongs to a row only
        // if its height is exactly equal, and only direct children of the dialog are looked at.
        const float y = kTop - 66 - 62 * static_cast<float>(row);
        ResourceRow shown;
        std::vector<std::pair<float, std::string>> texts;
        for (const auto& child : dialog->children()) {
            if (child->position().y != y) continue;
            if (auto* label = dynamic_cast<engine::Label*>(child.get()))
                texts.push_back({label->position().x, label->text()});
            if (auto* bar = dynamic_cast<engine::ProgressBar*>(child.get())) shown.percent = bar->percent();
            if (inspect(*child).frame == "bar1.png") shown.back = true;
        }
        // Sorted by x, so the production comes before the capacity whatever order the labels were
        // added in.
        std::sort(texts.begin(), texts.end());
        for (auto& [x, text] : texts) shown.texts.push_back(text);
        return shown;
    }

    // The texts of the balance row whose title is `title`: the title and
    // its figure.
    static std::vector<std::string> balanceRow(engine::Node* dialog, const std::string& title) {
        std::vector<engine::Label*> titles = withText(title, dialog);
        // If the title is missing or appears twice, this text is returned in place of the row. The
        // comparison then fails with a readable reason, and titles[0] is never read from an empty
        // list.
        if (titles.size() != 1) return {"<" + std::to_string(titles.size()) + " rows titled " + title + ">"};
        std::vector<std::string> texts;
        // The labels beside the title are taken in the order they were added, without sorting, so
        // the title has to be added before its figure.
        for (const auto& child : titles[0]->parent()->children()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) texts.push_back(label->text());
        }
        return texts;
    }
};

TEST_F(OptionsDialogTest, FiguresComeFromTheFieldsTheArmiesAndThePopulation) {
    oak();
    // Catalog: the fields 201-203 house 1 each and the crop field none, the
    // moot hall (101) 2, the drill ground (105) 3; units 301 eat 1 crop,
    // 305 eat 2.
    struct Case {
        const char* name;
        std::vector<std::string> buildings;
        std::string armies;
        // The order inside is the production of wood, stone, iron and crop, then what the army
        // eats, the population, and the net crop. The net crop is the crop production less the two
        // before it: 12 - 0 - 9 = 3 in the second case.
        Figures figures;
    };
    // A field yields 12 times the square of its level, so level 4 gives 12 x 16 = 192. Population
    // is the catalog figure times the level, 3 x 10 = 30 for the drill ground. Units count by the
    // village they stand in: 10 x 2 + 7 x 1 = 27, while the 50 in village 9 are left out although
    // they came from here.
    const Case cases[] = {
        {"crop fields at 1, 2 and 3 give 12 + 48 + 108",
         {build(1, 204, 0, 1), build(2, 204, 0, 2), build(3, 204, 0, 3)},
         "[]",
         {{0, 0, 0, 168}, 0, 0, 168}},
        {"one field of each resource, each housing its level",
         {build(1, 201, 0, 2), build(2, 202, 0, 3), build(3, 203, 0, 4), build(4, 204, 0, 1)},
         "[]",
         {{48, 108, 192, 12}, 0, 9, 3}},
        {"ten units eating 2 take 20 from the crop",
         {build(1, 204, 0, 1), build(2, 204, 0, 2), build(3, 204, 0, 3)},
         R"([{"unit_id": 305, "count": 10, "village_id": 5, "from": 5, "player_id": 8}])",
         {{0, 0, 0, 168}, 20, 0, 148}},
        {"every group standing here eats, guests too; groups elsewhere do not",
         {},
         R"([{"unit_id": 305, "count": 10, "village_id": 5, "from": 5, "player_id": 8},
             {"unit_id": 301, "count": 7, "village_id": 5, "from": 9, "player_id": 3},
             {"unit_id": 301, "count": 50, "village_id": 9, "from": 5, "player_id": 8}])",
         {{0, 0, 0, 0}, 27, 0, -27}},
        {"a building at level 0 houses nobody, centre buildings do",
         {build(1, 101, 1, 0), build(2, 105, 1, 10), build(3, 201, 0, 0)},
         "[]",
         {{0, 0, 0, 0}, 0, 30, -30}},
        {"centre buildings produce nothing",
         {build(1, 102, 1, 5), build(2, 103, 1, 5)},
         "[]",
         {{0, 0, 0, 0}, 0, 10, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildings(list(c.buildings));
        armies(c.armies);
        EXPECT_EQ(VillageResourcesDialog::figuresOf(5), c.figures);
    }
}

// A running boost raises what its fields yield by a quarter, as the server
// then produces; one that has ended does not. The crop balance is made of
// the raised figure.
TEST_F(OptionsDialogTest, ARunningBoostRaisesTheProductionShown) {
    oak();
    // 48 a field; the timber stand houses 2, the crop field nobody.
    buildings(list({build(1, 201, 0, 2), build(2, 204, 0, 2)}));
    armies("[]");
    // A boost is stored as the time it ends, in seconds on the server's clock, so the test has to
    // start from that clock and not the local one.
    const int64_t now = Session::serverNow();
    game().setWoodProd(now + 600);
    game().setCropProd(now - 1);
    // Wood has 600 s left and goes from 48 to 60. The crop boost ended a second ago, so its 48
    // stay, less a population of 2.
    EXPECT_EQ(VillageResourcesDialog::figuresOf(5), (Figures{{60, 0, 0, 48}, 0, 2, 46}));
    // With the crop boost running too, the quarter is added before the population eats: 60 - 2 =
    // 58.
    game().setCropProd(now + 600);
    EXPECT_EQ(VillageResourcesDialog::figuresOf(5), (Figures{{60, 0, 0, 60}, 0, 2, 58}));
}

// Puts every source of the figures into one village and checks that the rows and the balance below
// them agree.
TEST_F(OptionsDialogTest, TheOverviewShowsProductionCapacityAndTheCropBalance) {
    oak("500", "1000", "2000");
    buildings(list({build(1, 201, 0, 2), build(2, 204, 0, 1), build(3, 204, 0, 2), build(4, 204, 0, 3),
                    build(5, 105, 1, 10)}));
    armies(R"([{"unit_id": 305, "count": 10, "village_id": 5, "from": 5, "player_id": 8}])");
    VillageResourcesDialog* dialog = open(VillageResourcesDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shows("Village's Resources", dialog));
    EXPECT_TRUE(shows("Production / hour", dialog));
    EXPECT_TRUE(shows("Capacity", dialog));

    // Wood: 48 from the field; population 2 of the field and 30 of the
    // drill ground; crop 168 - 20 - 32.
    EXPECT_EQ(resourceRow(dialog, 1).texts, (std::vector<std::string>{"48", "1000"}));
    EXPECT_EQ(resourceRow(dialog, 2).texts, (std::vector<std::string>{"0", "1000"}));
    EXPECT_EQ(resourceRow(dialog, 3).texts, (std::vector<std::string>{"0", "1000"}));
    ResourceRow crop = resourceRow(dialog, 4);
    EXPECT_EQ(crop.texts, (std::vector<std::string>{"116", "2000"}));
    // The bar shows stock against capacity: 500 of 2000 is 25 percent for the crop, and 500 of
    // 1000 is 50 for the wood.
    EXPECT_EQ(crop.percent, 25.0f);
    EXPECT_EQ(resourceRow(dialog, 1).percent, 50.0f);
    // Each figure reads on its row: cream on the dark first row, dark brown
    // on the light fourth.
    EXPECT_EQ(withText("48", dialog).at(0)->textColor(), ui::kCream);
    EXPECT_EQ(withText("116", dialog).at(0)->textColor(), ui::kDarkBrown);

    EXPECT_EQ(balanceRow(dialog, "Crop production"), (std::vector<std::string>{"Crop production", "168"}));
    // What the army eats is shown with a minus sign, while the population's share is shown without
    // one, although both are taken off the crop.
    EXPECT_EQ(balanceRow(dialog, "Army Consumption"), (std::vector<std::string>{"Army Consumption", "-20"}));
    EXPECT_EQ(balanceRow(dialog, "Population Consumption"),
              (std::vector<std::string>{"Population Consumption", "32"}));
}

// Covers the two ends of the balance: a zero must read "0" and not "-0", and a net crop below zero
// keeps its sign.
TEST_F(OptionsDialogTest, WithoutArmiesTheArmyEatsNothingAndTheNetCropMayBeNegative) {
    oak();
    buildings(list({build(1, 204, 0, 1), build(2, 105, 1, 10)}));
    armies("[]");
    VillageResourcesDialog* dialog = open(VillageResourcesDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(balanceRow(dialog, "Army Consumption"), (std::vector<std::string>{"Army Consumption", "0"}));
    EXPECT_EQ(resourceRow(dialog, 4).texts.front(), "-18");  // 12 - 30
}

// The stock comes straight from the store and may be out of range, but the bar must stay between 0
// and 100.
TEST_F(OptionsDialogTest, TheBarFillsByTheStockWithinZeroAndAHundredAndNeedsACapacity) {
    struct Case {
        const char* name;
        const char* stock;
        const char* stores;
        std::vector<std::string> texts;
        std::optional<float> percent;
    };
    // The first text is the production, 0 as this test adds no fields. Without a capacity above
    // zero there is nothing to divide by, so the bar, its back and the capacity text are all left
    // out.
    const Case cases[] = {
        {"a third", "1000", "3000", {"0", "3000"}, 100.0f / 3},
        // amount * 100 as an int overflowed and drew an empty bar.
        {"far above the capacity", "30000000", "1000", {"0", "1000"}, 100.0f},
        {"a negative stock", "-50", "1000", {"0", "1000"}, 0.0f},
        {"no capacity", "500", "0", {"0"}, std::nullopt},
        {"a negative capacity", "500", "-1", {"0"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        oak(c.stock, c.stores);
        VillageResourcesDialog* dialog = open(VillageResourcesDialog::createDialog());
        ASSERT_NE(dialog, nullptr);
        ResourceRow wood = resourceRow(dialog, 1);
        EXPECT_EQ(wood.texts, c.texts);
        EXPECT_EQ(wood.percent, c.percent);
        // The back has to come and go with the bar, or an empty frame would stay behind in the
        // row.
        EXPECT_EQ(wood.back, c.percent.has_value());
        dialog->removeFromParent();
    }
}

// Checks the prefilled name and that the four action buttons hang in the same menu.
TEST_F(OptionsDialogTest, TheOptionsShowTheNameAndFourActionsInOneMenu) {
    oak();
    OptionsDialog* dialog = open(OptionsDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shows("Game Options", dialog));
    EXPECT_TRUE(shows("Current village's name", dialog));
    ASSERT_NE(dialog->nameInput, nullptr);
    EXPECT_EQ(dialog->nameInput->text(), "Oak");
    EXPECT_EQ(dialog->nameInput->maxLength(), 25);

    engine::Node* change = button("Change", dialog);
    ASSERT_NE(change, nullptr);
    engine::Node* menu = change->parent();
    // The tag marks the menu of the action buttons. The switches for notices and sound hang in a
    // menu without this tag.
    EXPECT_EQ(menu->tag(), 150);
    EXPECT_EQ(menu->localZOrder(), 11);
    EXPECT_EQ(menu->parent(), dialog);
    for (const char* caption : {"Village's Resources", "Plus + Production + Shield", "Buy Resources"}) {
        SCOPED_TRACE(caption);
        engine::Node* row = button(caption, dialog);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->parent(), menu);
        EXPECT_EQ(row->position().x, 384);
    }
}

TEST_F(OptionsDialogTest, WithoutACurrentVillageThereIsNothingToRename) {
    villages("[]");
    // Id 0 stands for no current village. This is checked first, as the rest would mean nothing if
    // a village were still selected.
    ASSERT_EQ(game().getVillageId(), 0);
    OptionsDialog* dialog = open(OptionsDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(button("Change", dialog), nullptr);
    EXPECT_NE(button("Village's Resources", dialog), nullptr);
    // The name box is still created, only empty, so code that uses nameInput finds it even without
    // a village.
    EXPECT_EQ(dialog->nameInput->text(), "");
}

// The name goes as typed; the dialog waits for its answer, closes once the
// name is taken, and keeps the name for mending when it is refused. An
// empty name is refused before sending, in the server's words.
TEST_F(OptionsDialogTest, ChangeSendsTheNameAsTypedAndClosesOnceItIsTaken) {
    oak();
    struct Case {
        const char* name;
        const char* typed;
        const char* path;
    };
    // Everything that could split or end the path is escaped: a slash becomes %2F, an ampersand
    // %26, a question mark %3F and a space %20. Spaces at the ends are not trimmed, and an
    // unchanged name is sent like any other.
    const Case cases[] = {
        {"a new name", "New Oak", "village/rename/5/New%20Oak"},
        {"separators stay inside the segment", "a/b&c?", "village/rename/5/a%2Fb%26c%3F"},
        {"unchanged", "Oak", "village/rename/5/Oak"},
        {"kept spaces", " Oak ", "village/rename/5/%20Oak%20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsDialog* dialog = open(OptionsDialog::createDialog());
        ASSERT_NE(dialog, nullptr);
        dialog->nameInput->setText(c.typed);
        sent.clear();
        tap(button("Change", dialog));
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_EQ(lastPath(), c.path);
        EXPECT_TRUE(shows("Wait a Moment...", dialog));
        // Calling the newest callback delivers the answer. The notice in it means refusal, even in
        // the case where the listed name equals the typed one, so the dialog must stay open with
        // the typed text and its button back.
        pending.back()(R"({"villages": [{"id": 5, "name": "Oak"}], "notice": "That name cannot be used."})");
        EXPECT_EQ(dialog->nameInput->text(), c.typed);
        EXPECT_NE(button("Change", dialog), nullptr);
        EXPECT_TRUE(shows("That name cannot be used."));
        engine::Node* notice = director().runningScene()->findChildByTag(MiniDialogLayer::kNoticeTag);
        ASSERT_NE(notice, nullptr);
        // The notice hangs on the scene and not on the dialog. It is taken away so that the next
        // case cannot find this one and pass by mistake.
        notice->removeFromParent();

        tap(button("Change", dialog));
        // An answer without a notice closes the dialog. The name it lists differs from the typed
        // one in most of these cases, so closing cannot depend on the two being equal.
        pending.back()(R"({"villages": [{"id": 5, "name": "New Oak"}]})");
        EXPECT_TRUE(childrenOf<OptionsDialog>(*director().runningScene()).empty());
        frame();
    }

    OptionsDialog* dialog = open(OptionsDialog::createDialog());
    dialog->nameInput->setText("");
    sent.clear();
    tap(button("Change", dialog));
    // The empty name never reaches the server, so there is no waiting state and no callback to
    // answer.
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(shows("A name needs 1 to 50 characters."));
}

// The next dialog has to take over the parent and the z-order of the options, wherever they were
// opened.
TEST_F(OptionsDialogTest, EachRowPutsItsDialogInThePlaceOfTheOptions) {
    oak();
    struct Case {
        const char* caption;
        // Looks for the expected dialog type directly under the given parent and gives null if it
        // is not there.
        engine::Node* (*opened)(engine::Node&);
    };
    const Case cases[] = {
        {"Village's Resources", &firstOf<VillageResourcesDialog>},
        {"Plus + Production + Shield", &firstOf<PlusDialog>},
        {"Buy Resources", &firstOf<BuyResourcesDialog>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // A layer of the scene holds the options, as the menu layer does.
        engine::Node* holder = director().runningScene()->addChild(engine::Node::create(), 5);
        OptionsDialog* dialog = open(OptionsDialog::createDialog(), holder);
        ASSERT_NE(dialog, nullptr);
        sent.clear();
        tap(button(c.caption, dialog));
        // Looking in the holder and not in the scene proves that the new dialog went to the same
        // parent as the options.
        EXPECT_TRUE(childrenOf<OptionsDialog>(*holder).empty());
        engine::Node* next = c.opened(*holder);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->localZOrder(), 10);
        EXPECT_TRUE(sent.empty());
        // Takes the opened dialog away with its holder, so each case starts without the one
        // before.
        holder->removeFromParent();
        frame();
    }
}

}  // namespace

namespace {

// Each switch shows how it stands, turns over at a tap, keeps its choice in
// the settings for the next start and sends nothing; sound that is off
// plays nothing.
TEST_F(OptionsDialogTest, TheSwitchesTurnNoticesAndSoundOnAndOffAndKeepTheChoice) {
    oak();
    OptionsDialog* dialog = open(OptionsDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* name;
        // Read through a function at the moment of the check, so it gives the setting after the
        // tap and not the one from the start.
        bool (*isOn)();
        const char* key;
    };
    const Case cases[] = {
        {"Desktop Notices", &Preferences::desktopNotices, "desktop_notices"},
        {"Sound", &Preferences::sound, "sound"},
    };
    sent.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The caption itself carries the state, so finding one caption and missing the other shows
        // which way the switch stands.
        const std::string on = std::string(c.name) + ": On", off = std::string(c.name) + ": Off";
        ASSERT_NE(button(on, dialog), nullptr) << "on until the player turns it off";
        EXPECT_EQ(button(on, dialog)->parent()->tag(), -1) << "not one of the action buttons";
        tap(button(on, dialog));
        frame();
        EXPECT_FALSE(c.isOn());
        // The fallback passed here is 1, so a 0 can only come from a value that was really stored
        // under this key.
        EXPECT_EQ(engine::Settings::instance().getInteger(c.key, 1), 0);
        ASSERT_NE(button(off, dialog), nullptr);
        EXPECT_EQ(button(on, dialog), nullptr);
    }
    EXPECT_TRUE(sent.empty());

    // Both switches are off by now. The log is emptied first, because the taps before may have
    // left entries in it, and only the effect played next is to be judged.
    engine::Audio::instance().clearLog();
    playEffect("click.mp3");
    EXPECT_TRUE(engine::Audio::instance().playedLog().empty());
    // Turning the sound on again shows that the switch works in both directions and does not stop
    // at off.
    tap(button("Sound: Off", dialog));
    frame();
    EXPECT_TRUE(Preferences::sound());
    EXPECT_NE(button("Sound: On", dialog), nullptr);
}

}  // namespace
