/*
 * Tests the dialog that ships resources from the selected village to another of the player's
 * villages. Villages and buildings are fed to the game as JSON before the dialog opens, and then
 * buttons are pressed by tag or frame and the labels read back. The amounts and the target belong
 * to the dialog, while the sender is the game's selected village, which choosing a target must
 * leave alone. Only Send may add to `sent`.
 */
#include "dialogs/SendResourcesDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "engine/Scene.h"
#include "ui/Labels.h"

namespace {

using Dialog = SendResourcesDialog;

// Helpers come in two kinds: some prepare the game's data and have to run before `open`, the
// others press buttons or read labels in an open dialog.
class SendResourcesDialogTest : public testing_support::VillageTest {
  protected:
    // No village is set up here, because the tests differ in how many they need.
    void SetUp() override {
        VillageTest::SetUp();
        runEmptyScene();
    }

    // Oak (5) sends; Elm (6) lies 15 squares east of it, 20 minutes away,
    // and Ash (7) 30 squares north, 40 minutes away. Elm to Ash is neither.
    static void threeVillages() {
        // A square takes 80 s: 15 squares are 1200 s or 0:20:00, and 30 squares are 2400 s or
        // 0:40:00. Elm and Ash are about 33.5 squares apart, so a time measured from the wrong
        // village would show.
        villages(R"([{"id": 5, "name": "Oak", "x": 0, "y": 0},
                     {"id": 6, "name": "Elm", "x": 15, "y": 0},
                     {"id": 7, "name": "Ash", "x": 0, "y": 30}])");
    }

    // The buildings of a village: a marketplace and a wagon yard at their
    // levels, each left out at level 0.
    static void market(int marketplace, int wagonYard = 0, int village = 5) {
        std::string list;
        auto add = [&](int id, int type, int level) {
            // A building left out adds nothing to the text, and the separator depends on whether
            // the list is still empty. A wagon yard alone therefore gets no leading comma, and two
            // zero levels give the valid empty list "[]".
            if (level <= 0) return;
            list += std::string(list.empty() ? "" : ", ") + R"({"id": )" + std::to_string(id) +
                    R"(, "type": )" + std::to_string(type) + R"(, "side": 1, "position": )" +
                    std::to_string(id + 3) + R"(, "village_id": )" + std::to_string(village) +
                    R"(, "level": )" + std::to_string(level) + "}";
        };
        add(1, 110, marketplace);
        add(2, 121, wagonYard);
        buildings("[" + list + "]");
    }

    // `village` is the one the dialog is opened for, not the sender, which comes from the game.
    // The scene owns the dialog, so the pointer is good only until the dialog is removed.
    static Dialog* open(int village) {
        auto dialog = Dialog::createDialog(village);
        EXPECT_NE(dialog, nullptr);
        return dialog ? director().runningScene()->addChild(std::move(dialog), 10) : nullptr;
    }

    static engine::Node* tagged(Dialog* dialog, int tag) {
        // Returns the first match, or null once the search comes back empty.
        for (engine::Node* node : findAll(
                 [tag](engine::Node& n) { return inspect(n).type == "MenuItem" && n.tag() == tag; }, dialog))
            return node;
        return nullptr;
    }
    static void press(Dialog* dialog, int tag) { tap(tagged(dialog, tag)); }
    static void next(Dialog* dialog) { tap(item("btn_next.png", dialog)); }
    static void back(Dialog* dialog) { tap(item("btn_back.png", dialog)); }

    // A missing label gets a text of its own, because an empty one is a valid result: the
    // transport time is "" when there is no target.
    static std::string labelText(Dialog* dialog, int tag) {
        auto* label = dynamic_cast<engine::Label*>(getChildByTagRecursive(dialog, tag));
        return label ? label->text() : "<no label>";
    }
    // The target's name and transport time as shown.
    static std::vector<std::string> targetShown(Dialog* dialog) {
        return {labelText(dialog, Dialog::kTargetNameTag), labelText(dialog, Dialog::kTransportTimeTag)};
    }

    // wood, stone, iron, crop and the total as shown.
    static std::vector<std::string> amountsShown(Dialog* dialog) {
        return {dialog->woodLabel->text(), dialog->stoneLabel->text(), dialog->ironLabel->text(),
                dialog->cropLabel->text(), dialog->totalLabel->text()};
    }
};

// The same numbers serve twice, added to a button's base tag and as the index into amountsShown,
// so they must follow the order used there.
constexpr int kWood = 0, kStone = 1, kIron = 2, kCrop = 3;

// Each marketplace level carries 500, so level 2 gives 1000, and a wagon yard at level 3 raises
// that to 1600. The yard alone gives nothing, and neither do buildings that stand in another
// village.
TEST_F(SendResourcesDialogTest, TheCapacityComesFromTheSendingVillagesMarketplaceAndWagonYard) {
    threeVillages();
    struct Case {
        const char* name;
        int marketplace;  // level; 0: none
        int wagonYard;    // level; 0: none
        int builtIn;      // the village the buildings stand in
        int capacity;
        const char* wood;  // after one press of 500 on wood
        const char* crop;  // and then one of 100 on crop
    };
    const Case cases[] = {
        {"no marketplace", 0, 0, 5, 0, "0", "0"},
        {"a wagon yard without a marketplace", 0, 3, 5, 0, "0", "0"},
        {"marketplace 1 alone: 500, full after the wood", 1, 0, 5, 500, "500", "0"},
        {"marketplace 2 alone", 2, 0, 5, 1000, "500", "100"},
        {"marketplace 2 with wagon yard 3", 2, 3, 5, 1600, "500", "100"},
        {"the buildings stand in another village", 4, 5, 6, 0, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        market(c.marketplace, c.wagonYard, c.builtIn);
        Dialog* dialog = open(5);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->capacity, c.capacity);
        EXPECT_TRUE(shows("Maximum: " + std::to_string(c.capacity), dialog));
        // The two presses show the limit at work: at a capacity of 500 the wood fills it and the
        // 100 crop is cut to 0, while at 1000 both fit.
        press(dialog, Dialog::kAddFiveHundredTag + kWood);
        press(dialog, Dialog::kAddHundredTag + kCrop);
        EXPECT_EQ(amountsShown(dialog)[kWood], c.wood);
        EXPECT_EQ(amountsShown(dialog)[kCrop], c.crop);
        // The dialog has to go before the next case, whose capacity comes from other buildings.
        dialog->removeFromParent();
        frame();
    }
}

TEST_F(SendResourcesDialogTest, AddsAreCutToTheRoomLeftAndClearFreesIt) {
    threeVillages();
    market(2);  // 1000
    Dialog* dialog = open(5);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(amountsShown(dialog), (std::vector<std::string>{"0", "0", "0", "0", "0"}));

    struct Step {
        const char* name;
        int tag;
        std::vector<std::string> shown;  // wood, stone, iron, crop, total
    };
    // The steps build on each other, so their order matters. Before the crop is added 100 + 500 =
    // 600 is taken, which leaves 400 of the 1000, and the press of 500 adds just those 400. At
    // capacity a press adds nothing, and clearing makes the room usable again for any resource.
    const Step steps[] = {
        {"500 wood", Dialog::kAddFiveHundredTag + kWood, {"500", "0", "0", "0", "500"}},
        {"500 wood again", Dialog::kAddFiveHundredTag + kWood, {"1000", "0", "0", "0", "1000"}},
        {"500 wood at capacity", Dialog::kAddFiveHundredTag + kWood, {"1000", "0", "0", "0", "1000"}},
        {"100 stone at capacity", Dialog::kAddHundredTag + kStone, {"1000", "0", "0", "0", "1000"}},
        {"clear wood", Dialog::kClearTag + kWood, {"0", "0", "0", "0", "0"}},
        {"100 stone", Dialog::kAddHundredTag + kStone, {"0", "100", "0", "0", "100"}},
        {"500 iron", Dialog::kAddFiveHundredTag + kIron, {"0", "100", "500", "0", "600"}},
        {"500 crop, cut to the 400 left",
         Dialog::kAddFiveHundredTag + kCrop,
         {"0", "100", "500", "400", "1000"}},
        {"clear an empty wood", Dialog::kClearTag + kWood, {"0", "100", "500", "400", "1000"}},
        {"clear iron", Dialog::kClearTag + kIron, {"0", "100", "0", "400", "500"}},
        {"100 wood", Dialog::kAddHundredTag + kWood, {"100", "100", "0", "400", "600"}},
        {"clear stone", Dialog::kClearTag + kStone, {"100", "0", "0", "400", "500"}},
        {"clear crop", Dialog::kClearTag + kCrop, {"100", "0", "0", "0", "100"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        press(dialog, step.tag);
        EXPECT_EQ(amountsShown(dialog), step.shown);
        // Ties the dialog's own fields to the total on screen, so that the labels can't drift from
        // the stored amounts.
        EXPECT_EQ(dialog->wood + dialog->stone + dialog->iron + dialog->crop,
                  std::stoi(dialog->totalLabel->text()));
    }
    // Choosing amounts is local to the dialog and sends no request.
    EXPECT_TRUE(sent.empty());
}

TEST_F(SendResourcesDialogTest, BackAndNextCycleThroughTheOtherVillagesOnly) {
    const std::vector<std::string> elm{"Elm", "0:20:00"}, ash{"Ash", "0:40:00"};
    struct Case {
        const char* name;
        bool forward;
        std::vector<std::vector<std::string>> shown;  // at opening, then after each press
    };
    // With two possible targets a step either way lands on the other one, so both directions
    // expect the same sequence. Oak, the sender, must not turn up in it.
    const Case cases[] = {
        {"next", true, {elm, ash, elm, ash}},
        {"back", false, {elm, ash, elm, ash}},
    };
    threeVillages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog* dialog = open(5);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(targetShown(dialog), c.shown[0]);
        for (size_t i = 1; i < c.shown.size(); ++i) {
            SCOPED_TRACE(i);
            c.forward ? next(dialog) : back(dialog);
            EXPECT_EQ(targetShown(dialog), c.shown[i]);
            // Stepping through targets must not switch the village the player is in.
            EXPECT_EQ(game().getVillageId(), 5);
        }
        dialog->removeFromParent();
        frame();
    }

    // From the middle of the list the target wraps round to the first
    // village, and the times are Elm's.
    game().setVillageId(6);
    // The sender is now Elm. The first target is the village after it in the list, Ash, and not
    // the first one. A step on skips the end of the list and reaches Oak, whose 15 squares from
    // Elm give 0:20:00 again.
    Dialog* dialog = open(6);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(labelText(dialog, Dialog::kTargetNameTag), "Ash");
    next(dialog);
    EXPECT_EQ(targetShown(dialog), (std::vector<std::string>{"Oak", "0:20:00"}));
    next(dialog);
    EXPECT_EQ(labelText(dialog, Dialog::kTargetNameTag), "Ash");
    back(dialog);
    EXPECT_EQ(labelText(dialog, Dialog::kTargetNameTag), "Oak");
    EXPECT_EQ(game().getVillageId(), 6);
}

TEST_F(SendResourcesDialogTest, WithTwoVillagesTheTargetStaysTheOtherOne) {
    villages(R"([{"id": 5, "name": "Oak", "x": 0, "y": 0}, {"id": 6, "name": "Elm", "x": 15, "y": 0}])");
    Dialog* dialog = open(5);
    ASSERT_NE(dialog, nullptr);
    // With a single target both arrows lead back to it and never to the sender.
    for (bool forward : {true, false, true}) {
        forward ? next(dialog) : back(dialog);
        EXPECT_EQ(targetShown(dialog), (std::vector<std::string>{"Elm", "0:20:00"}));
    }
    EXPECT_EQ(game().getVillageId(), 5);
}

// A target of the longest name the server takes stays between the arrows.
TEST_F(SendResourcesDialogTest, ALongTargetNameStaysBetweenTheArrows) {
    // Fifty wide letters make a name that would overrun the arrows if it were drawn at full size.
    const std::string name(50, 'M');
    villages(R"([{"id": 5, "name": "Oak", "x": 0, "y": 0}, {"id": 6, "name": ")" + name +
             R"(", "x": 15, "y": 0}])");
    Dialog* dialog = open(5);
    ASSERT_NE(dialog, nullptr);
    engine::Node* back = item("btn_back.png", dialog);
    engine::Node* forward = item("btn_next.png", dialog);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    // Labels are found by their full text, and their boxes are compared in world coordinates
    // because the arrows may have another parent.
    for (engine::Node* node : findAll(
             [&name](engine::Node& n) {
                 auto* label = dynamic_cast<engine::Label*>(&n);
                 return label && label->text() == name;
             },
             dialog)) {
        engine::Rect box = node->worldBoundingBox();
        EXPECT_GE(box.minX(), back->worldBoundingBox().maxX());
        EXPECT_LE(box.maxX(), forward->worldBoundingBox().minX());
    }
}

TEST_F(SendResourcesDialogTest, AnOwnVillageFromTheMapIsTheFirstTarget) {
    threeVillages();
    struct Case {
        const char* name;
        int openedFor;
        std::vector<std::string> target;  // name and transport time from Oak
    };
    // Only an own village other than the sender is taken as the target. The sender itself and the
    // unknown id 42 both fall back to the default, the next village after Oak.
    const Case cases[] = {
        {"another own village", 7, {"Ash", "0:40:00"}},
        {"the sending village", 5, {"Elm", "0:20:00"}},
        {"a village that is not the player's", 42, {"Elm", "0:20:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog* dialog = open(c.openedFor);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(targetShown(dialog), c.target);
        EXPECT_EQ(game().getVillageId(), 5);
        dialog->removeFromParent();
        frame();
    }
    // The cycle goes on from the preselected village.
    Dialog* dialog = open(7);
    // Ash is last in the list, so the step wraps round, passes over Oak as the sender and ends at
    // Elm.
    next(dialog);
    EXPECT_EQ(labelText(dialog, Dialog::kTargetNameTag), "Elm");
}

TEST_F(SendResourcesDialogTest, WithOneVillageThereIsNoTargetAndNothingToSend) {
    oneVillage();
    market(2);
    Dialog* dialog = open(5);
    ASSERT_NE(dialog, nullptr);
    // Without a target the name is a dash and the time is empty, and the arrows must leave both as
    // they are.
    EXPECT_EQ(targetShown(dialog), (std::vector<std::string>{"-", ""}));
    EXPECT_EQ(button("Send", dialog), nullptr);
    next(dialog);
    back(dialog);
    EXPECT_EQ(targetShown(dialog), (std::vector<std::string>{"-", ""}));
    // The marketplace still gives room for 1000, so amounts can be chosen although there is no
    // Send button to ship them.
    press(dialog, Dialog::kAddFiveHundredTag + kWood);
    EXPECT_EQ(amountsShown(dialog)[kWood], "500");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(game().getVillageId(), 5);
}

TEST_F(SendResourcesDialogTest, SendShipsTheAmountsToTheTargetAndWaits) {
    threeVillages();
    market(2);
    Dialog* dialog = open(5);
    ASSERT_NE(dialog, nullptr);
    press(dialog, Dialog::kAddFiveHundredTag + kWood);
    press(dialog, Dialog::kAddHundredTag + kCrop);
    next(dialog);  // Ash
    sent.clear();
    tap(button("Send", dialog));
    // The path holds the sender, the target and then wood, stone, iron and crop joined by dashes:
    // from 5 to 7 with 500 wood and 100 crop gives 5/7/500-0-0-100.
    EXPECT_EQ(lastPath(), "resources/send/5/7/500-0-0-100");
    EXPECT_EQ(sent.size(), 1u);
    // The button disappears while the request is under way, so a second tap can't ship the same
    // load twice.
    EXPECT_EQ(button("Send", dialog), nullptr);
    EXPECT_TRUE(shows("Wait a Moment...", dialog));
    EXPECT_EQ(game().getVillageId(), 5);
    // Another frame must not send the request again.
    frame();
    EXPECT_EQ(sent.size(), 1u);

    // Nothing chosen is refused before sending, as the server would.
    dialog->removeFromParent();
    frame();
    // A new dialog starts with all amounts at 0, which is the empty order this part needs.
    dialog = open(5);
    sent.clear();
    tap(button("Send", dialog));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(shows("Choose what to send."));
    // The refusal leaves the button in place, so the player can pick amounts and try again.
    EXPECT_NE(button("Send", dialog), nullptr);
}

}  // namespace
