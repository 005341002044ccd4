// The dialogs a tap on the world map opens: a square's facts and offers,
// and founding a new village on an empty one.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/FoundVillageDialog.h"
#include "dialogs/SendArmyDialog.h"
#include "dialogs/SendResourcesDialog.h"
#include "dialogs/VillageDialog.h"
#include "engine/Scene.h"
#include "store/ArmyModel.h"
#include "store/MapModel.h"
#include "ui/DialogKit.h"

namespace {

// Puts the squares, players and alliances into the client's stores, opens dialogs over an empty
// scene and reads back what the node tree shows. The helpers turn a dialog into plain strings (its
// rows, its offers, its title, its kind), so that a case is a table row to compare.
// FoundVillageDialogTest below builds on the same helpers.
class MapDialogsTest : public testing_support::VillageTest {
  protected:
    // The base set-up comes first, and the scene has to run before a test body starts: open() and
    // dialogShown() both go through the running scene.
    void SetUp() override {
        VillageTest::SetUp();
        runEmptyScene();
    }

    // This device's player 8, of the Oaken League, holds Oak (5, the current
    // village, at the origin) and Elm (6). Loner (9) belongs to no alliance,
    // Pactman (10) to the Iron Pact.
    static void world() {
        // These records carry no owner and no population. The map records further down repeat
        // villages 5 and 6 with both, and those are the facts a square's rows show.
        villages(R"([{"id": 5, "name": "Oak", "x": 0, "y": 0}, {"id": 6, "name": "Elm", "x": 15, "y": 0}])");
        players(R"([{"id": 8, "name": "Me", "alliance_id": 3}, {"id": 9, "name": "Loner", "alliance_id": 0},
                    {"id": 10, "name": "Pactman", "alliance_id": 4}])");
        // There is no alliance 0, the id Loner carries, so his square has to show "-" where a name
        // would stand.
        alliances(R"([{"id": 3, "name": "Oaken League", "player_id": 8},
                      {"id": 4, "name": "Iron Pact", "player_id": 10}])");
        insert(R"([{"id": 5, "name": "Oak", "player_id": 8, "x": 0, "y": 0, "population": 40},
                   {"id": 6, "name": "Elm", "player_id": 8, "x": 15, "y": 0, "population": 12},
                   {"id": 42, "name": "Ash", "player_id": 9, "x": 3, "y": 4, "population": 120},
                   {"id": 43, "name": "Yew", "player_id": 10, "x": -7, "y": -2, "population": 7}])",
               MapModel::insertMapItems);
    }

    // Hands the dialog over to the running scene and returns a plain pointer to it, good until the
    // dialog is removed. A null dialog is recorded as a failure but does not end the test, since
    // gtest's ASSERT macros need a function returning void; callers therefore assert on the result
    // before they use it.
    template <class T>
    static T* open(std::unique_ptr<T> dialog) {
        EXPECT_NE(dialog, nullptr);
        return dialog ? director().runningScene()->addChild(std::move(dialog), ui::kDialogZ) : nullptr;
    }

    // The scene held the dialog, so the pointer must not be used after this call. The frame lets
    // the removal settle before the next case opens its own dialog.
    static void close(engine::Node* dialog) {
        dialog->removeFromParent();
        frame();
    }

    // Takes the list by value, so the caller's order stays as it was. Comparing world boxes
    // instead of positions keeps the order right for nodes with different parents.
    static std::vector<engine::Node*> leftToRight(std::vector<engine::Node*> nodes) {
        std::sort(nodes.begin(), nodes.end(), [](engine::Node* a, engine::Node* b) {
            return a->worldBoundingBox().midX() < b->worldBoundingBox().midX();
        });
        return nodes;
    }

    // Each row's texts from left to right, the rows from the top down as
    // the screen stacks them.
    static std::vector<std::vector<std::string>> rowsShown(VillageDialog* dialog) {
        // A copy is sorted, because the dialog's own order is needed unchanged for the comparison
        // below.
        std::vector<engine::Node*> rows = dialog->rows;
        std::sort(rows.begin(), rows.end(), [](engine::Node* a, engine::Node* b) {
            return a->worldBoundingBox().midY() > b->worldBoundingBox().midY();
        });
        EXPECT_EQ(rows, dialog->rows) << "the first row added is the top row";
        std::vector<std::vector<std::string>> shown;
        for (engine::Node* row : rows) {
            std::vector<std::string> texts;
            // Only labels count. Sorted by x, the caption precedes its value, which gives pairs
            // such as {"Position:", "(2, 3)"}.
            for (engine::Node* node :
                 leftToRight(findAll([](engine::Node& n) { return inspect(n).type == "Label"; }, row)))
                texts.push_back(static_cast<engine::Label*>(node)->text());
            shown.push_back(texts);
        }
        return shown;
    }

    // A dialog without the menu yields an empty list, not a failure, so a caller that needs an
    // offer has to check for one itself.
    static std::vector<engine::Node*> offerItems(VillageDialog* dialog) {
        engine::Node* menu = dialog->findChildByTag(VillageDialog::kMenuTag);
        if (!menu) return {};
        return leftToRight(findAll([](engine::Node& n) { return inspect(n).type == "MenuItem"; }, menu));
    }
    // The offers' pictures from left to right.
    static std::vector<std::string> offers(VillageDialog* dialog) {
        std::vector<std::string> frames;
        // An item without a picture becomes "?", so it still counts and spoils the comparison
        // instead of dropping out of it.
        for (engine::Node* offer : offerItems(dialog)) frames.push_back(inspect(*offer).frame.value_or("?"));
        return frames;
    }

    // Knows the title by its font size of 40, not by its text or place. Without such a label the
    // returned text matches no expected title, and the failure message says why.
    static std::string title(engine::Node& dialog) {
        for (engine::Label* label : childrenOf<engine::Label>(dialog)) {
            if (label->fontSize() == 40) return label->text();
        }
        return "<no title>";
    }

    // The one dialog over the scene, as "<kind> <what it was opened for>".
    static std::string dialogShown() {
        // With no dialog or several the answer is the count, such as "2 dialogs". A case that
        // expects one description thus also proves that the dialog before it has gone.
        std::vector<DialogLayer*> dialogs = childrenOf<DialogLayer>(*director().runningScene());
        if (dialogs.size() != 1) return std::to_string(dialogs.size()) + " dialogs";
        DialogLayer* dialog = dialogs.front();
        // The height is named only when it differs from the usual one, so the expected strings
        // need not mention it and still fail on a wrong height.
        std::string z =
            dialog->localZOrder() == ui::kDialogZ ? "" : " at z " + std::to_string(dialog->localZOrder());
        if (auto* army = dynamic_cast<SendArmyDialog*>(dialog))
            return "army to " + std::to_string(army->target) + z;
        if (auto* shipment = dynamic_cast<SendResourcesDialog*>(dialog))
            return "resources for " + std::to_string(shipment->village) + " to " +
                   std::to_string(shipment->target) + z;
        if (auto* founding = dynamic_cast<FoundVillageDialog*>(dialog))
            return "found at " + std::to_string(founding->x) + ", " + std::to_string(founding->y) + z;
        if (auto* square = dynamic_cast<VillageDialog*>(dialog)) return "square " + title(*square) + z;
        return "another dialog";
    }
};

// Opens each square by its coordinates, with no map and no tap involved. An empty square has two
// rows and one offer; a village has five rows.
TEST_F(MapDialogsTest, ASquareShowsItsFactsAndItsOffers) {
    world();
    // Ownership alone decides between these two lists. The current village, Oak, offers the same
    // as the other own village, Elm, including an attack.
    const std::vector<std::string> attack{"attack.png"}, ownVillage{"send.png", "attack.png"};
    struct Case {
        const char* name;
        int x;
        int y;
        const char* title;
        std::vector<std::vector<std::string>> rows;  // caption and value, from the top
        std::vector<std::string> offers;             // from left to right
    };
    const Case cases[] = {
        {"an empty square",
         2,
         3,
         "Abandoned Valley",
         {{"Village:", "Abandoned Valley"}, {"Position:", "(2, 3)"}},
         {"building.png"}},
        {"an empty square at negative coordinates",
         -3,
         -12,
         "Abandoned Valley",
         {{"Village:", "Abandoned Valley"}, {"Position:", "(-3, -12)"}},
         {"building.png"}},
        {"another player's village, the player in no alliance",
         3,
         4,
         "Ash",
         {{"Village:", "Ash"},
          {"Position:", "(3, 4)"},
          {"Population:", "120"},
          {"Player:", "Loner"},
          {"Alliance:", "-"}},
         attack},
        {"another player's village in an alliance, at negative coordinates",
         -7,
         -2,
         "Yew",
         {{"Village:", "Yew"},
          {"Position:", "(-7, -2)"},
          {"Population:", "7"},
          {"Player:", "Pactman"},
          {"Alliance:", "Iron Pact"}},
         attack},
        {"an own village",
         15,
         0,
         "Elm",
         {{"Village:", "Elm"},
          {"Position:", "(15, 0)"},
          {"Population:", "12"},
          {"Player:", "Me"},
          {"Alliance:", "Oaken League"}},
         ownVillage},
        {"the current village",
         0,
         0,
         "Oak",
         {{"Village:", "Oak"},
          {"Position:", "(0, 0)"},
          {"Population:", "40"},
          {"Player:", "Me"},
          {"Alliance:", "Oaken League"}},
         ownVillage},
    };
    const ui::DialogFrame frame = ui::DialogFrame::visible();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VillageDialog* dialog = open(VillageDialog::createDialog(c.x, c.y));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(title(*dialog), c.title);
        EXPECT_EQ(rowsShown(dialog), c.rows);
        EXPECT_EQ(offers(dialog), c.offers);

        // The offers stand in a row centred at (cx, 0.3 H), 15 points apart.
        std::vector<engine::Node*> items = offerItems(dialog);
        // Calling front() or back() on an empty vector is undefined, so the test has to stop here
        // when no offer was found.
        ASSERT_FALSE(items.empty());
        // With a single offer both boxes are the same one, and the midpoint below is simply its
        // own centre. With two, the outer edges must lie equally far from the centre, whatever the
        // pictures' widths: for widths of 60 and 100 and the gap of 15 that is 87.5 on either
        // side.
        engine::Rect first = items.front()->worldBoundingBox(), last = items.back()->worldBoundingBox();
        EXPECT_FLOAT_EQ((first.minX() + last.maxX()) / 2, frame.centerX);
        EXPECT_FLOAT_EQ(first.midY(), 0.3f * frame.H);
        if (items.size() == 2) {
            EXPECT_FLOAT_EQ(last.minX() - first.maxX(), 15);
        }
        // A square is shown from the stores alone. The list is not cleared between the cases, so a
        // request made by an earlier one would show here too.
        EXPECT_TRUE(sent.empty());
        close(dialog);
    }
}

// Taps one offer per case and describes what then lies over the scene. Since dialogShown() accepts
// exactly one dialog, the square's own must have made way for the new one.
TEST_F(MapDialogsTest, EachOfferOpensItsDialogInTheSquaresPlace) {
    world();
    struct Case {
        const char* name;
        int x;
        int y;
        const char* offer;
        std::string opened;
    };
    // For resources the first number is the tapped square's village and the second the chosen
    // target. Elm (6) is its own target, because the current village can send to it.
    const Case cases[] = {
        {"an army to another player's village", 3, 4, "attack.png", "army to 42"},
        {"an army to an own village", 15, 0, "attack.png", "army to 6"},
        {"resources to an own village, preselected", 15, 0, "send.png", "resources for 6 to 6"},
        // Nothing goes to the sending village itself: the other one is the target.
        {"resources from the map's current village", 0, 0, "send.png", "resources for 5 to 6"},
        {"founding on an empty square", -3, -12, "building.png", "found at -3, -12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VillageDialog* dialog = open(VillageDialog::createDialog(c.x, c.y));
        ASSERT_NE(dialog, nullptr);
        // The tap takes the square's dialog away, so from here on only the scene is read and the
        // pointer is left alone.
        tap(item(c.offer, dialog));
        frame();
        EXPECT_EQ(dialogShown(), c.opened);
        EXPECT_TRUE(sent.empty());
        // Closes whatever is there, expected or not, so that a failed case cannot spoil the next.
        // The list is complete before the loop starts, which makes removing children inside it
        // harmless.
        for (DialogLayer* shown : childrenOf<DialogLayer>(*director().runningScene())) close(shown);
    }
}

// Sets the two things the founding offer depends on, the stock and the armies, and reads the price
// back by its figures and their colour.
class FoundVillageDialogTest : public MapDialogsTest {
  protected:
    // Oak (5), the current village, with 750 of every resource but wood.
    static void oak(const char* wood) {
        // The wood goes into the JSON as raw text, which lets a case pass a fraction such as
        // 749.5.
        villages(std::string(R"([{"id": 5, "name": "Oak", "wood": )") + wood +
                 R"(, "stone": 750, "iron": 750, "crop": 750, "stores": 8000, "granaries": 8000}])");
    }
    // The cases count on each call replacing the armies of the one before: "away from home"
    // expects no settlers right after a case that had three.
    static void armies(const std::string& rows) { insert(rows, ArmyModel::insertArmies); }

    // The price's figures from the top: wood, stone, iron, crop, settlers.
    static std::vector<engine::Label*> priceLines(engine::Node* dialog) {
        // Finds the lines by their whole text, so the dialog must show no other label reading just
        // "750" or "3". Square (3, 7) is no danger to that, as its line reads "X: 3".
        std::vector<engine::Label*> lines = withText("750", dialog);
        for (engine::Label* settlers : withText("3", dialog)) lines.push_back(settlers);
        // Heights grow upwards, so the greater y comes first. This order fixes what each entry of
        // redLines() stands for.
        std::sort(lines.begin(), lines.end(),
                  [](engine::Label* a, engine::Label* b) { return a->position().y > b->position().y; });
        return lines;
    }
    // One entry per price line, true where the line is red. A missing line makes the list shorter,
    // so the comparison with five expected entries fails as well.
    static std::vector<bool> redLines(engine::Node* dialog) {
        std::vector<bool> red;
        for (engine::Label* line : priceLines(dialog)) red.push_back(line->textColor() == ui::kShortfallRed);
        return red;
    }
};

// No armies are set here and five figures are still expected: the lines show the price, not what
// the village has.
TEST_F(FoundVillageDialogTest, TheSquareAndThePriceStandLineUnderLine) {
    oak("750");
    FoundVillageDialog* dialog = open(FoundVillageDialog::createDialog(-3, -12));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(title(*dialog), "Found New Village");
    const ui::DialogFrame frame = ui::DialogFrame::visible();
    // The positions below are compared exactly, so the start is cut to a whole number as well: a
    // left edge of 123.5 would give 173, not 173.5.
    const float x0 = static_cast<float>(static_cast<int>(frame.L + 50));
    const float y0 = static_cast<float>(frame.y0(90));

    const char* const texts[] = {"New village", "X: -3", "Y: -12", "To found new village, you need:"};
    for (int line = 0; line < 4; ++line) {
        SCOPED_TRACE(texts[line]);
        engine::Label* shown = label(texts[line], dialog);
        ASSERT_NE(shown, nullptr);
        // Each line stands 40 below the one before: the square's x is at y0 - 40 and the price's
        // heading at y0 - 120. The figures follow at y0 - 160, with the settlers last at y0 - 320.
        EXPECT_EQ(shown->position(), engine::Vec2(x0, y0 - 40.0f * static_cast<float>(line)));
        EXPECT_EQ(shown->textColor(), ui::kDarkBrown);
    }
    // Each figure with its icon beside it, from the fifth line down.
    const char* const icons[] = {"wood.png", "stone.png", "iron.png", "crop.png", "booty.png"};
    std::vector<engine::Label*> lines = priceLines(dialog);
    ASSERT_EQ(lines.size(), 5u);
    for (int line = 0; line < 5; ++line) {
        SCOPED_TRACE(icons[line]);
        const engine::Vec2 at(x0, y0 - 40.0f * static_cast<float>(line + 4));
        EXPECT_EQ(lines[line]->position(), at);
        std::vector<engine::Node*> icon = withFrame(icons[line], dialog);
        ASSERT_EQ(icon.size(), 1u);
        EXPECT_EQ(icon.front()->position(), engine::Vec2(at.x + 50, at.y));
    }
}

TEST_F(FoundVillageDialogTest, OnlyEnoughOfEveryResourceAndOwnSettlersAtHomeOfferFounding) {
    // Village 5 is the current one; 77 is an ally's village, 42 a square
    // elsewhere on the map.
    const std::string own3 = R"([{"unit_id": 311, "count": 3, "level": 1, "village_id": 5, "from": 5}])";
    struct Case {
        const char* name;
        const char* wood;
        std::string armies;
        std::vector<bool> red;  // wood, stone, iron, crop, settlers
        bool offered;
    };
    // Wood of 749.5 must not round up to 750. Settlers are summed over records, whatever their
    // level: 2 + 1 makes the three needed, while the nine units of type 301 between them add
    // nothing.
    const Case cases[] = {
        {"750 of each and three own settlers", "750", own3, {false, false, false, false, false}, true},
        {"749.5 wood", "749.5", own3, {true, false, false, false, false}, false},
        {"two own settlers",
         "750",
         R"([{"unit_id": 311, "count": 2, "level": 1, "village_id": 5, "from": 5}])",
         {false, false, false, false, true},
         false},
        {"three settlers, one of them an ally's reinforcement",
         "750",
         R"([{"unit_id": 311, "count": 2, "level": 1, "village_id": 5, "from": 5},
             {"unit_id": 311, "count": 1, "level": 1, "village_id": 5, "from": 77}])",
         {false, false, false, false, true},
         false},
        {"three own settlers in two records",
         "750",
         R"([{"unit_id": 311, "count": 2, "level": 1, "village_id": 5, "from": 5},
             {"unit_id": 301, "count": 9, "level": 1, "village_id": 5, "from": 5},
             {"unit_id": 311, "count": 1, "level": 0, "village_id": 5, "from": 5}])",
         {false, false, false, false, false},
         true},
        {"three own settlers away from home",
         "750",
         R"([{"unit_id": 311, "count": 3, "level": 1, "village_id": 42, "from": 5}])",
         {false, false, false, false, true},
         false},
        {"three units of another type",
         "750",
         R"([{"unit_id": 310, "count": 3, "level": 1, "village_id": 5, "from": 5}])",
         {false, false, false, false, true},
         false},
        {"short of wood and of settlers", "0", "[]", {true, false, false, false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        oak(c.wood);
        armies(c.armies);
        FoundVillageDialog* dialog = open(FoundVillageDialog::createDialog(4, 7));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(redLines(dialog), c.red);
        EXPECT_EQ(actions(dialog),
                  c.offered ? std::vector<std::string>{"Found it!"} : std::vector<std::string>{});
        // The message and the button exclude each other. It speaks of resources even where only
        // the settlers are short.
        EXPECT_EQ(shows("You do not have enough resources!", dialog), !c.offered);
        close(dialog);
    }
}

TEST_F(FoundVillageDialogTest, FoundItSendsTheOrderOnceAndWaits) {
    oak("750");
    armies(R"([{"unit_id": 311, "count": 3, "level": 1, "village_id": 5, "from": 5}])");
    FoundVillageDialog* dialog = open(FoundVillageDialog::createDialog(-3, -12));
    ASSERT_NE(dialog, nullptr);
    engine::Node* found = button("Found it!", dialog);
    ASSERT_NE(found, nullptr);
    const engine::Rect box = found->worldBoundingBox();
    // The place is kept as a point because the button is gone after the first tap, while the later
    // taps must still hit the same spot.
    const engine::Vec2 at(box.midX(), box.midY());

    sent.clear();
    // Both taps come before any frame, so the dialog has to turn busy within the first one. The
    // tap after frame() checks that it stays so.
    tap(at);
    tap(at);
    EXPECT_EQ(sent.size(), 1u);
    // The path names the founding village first, then the square's x and y with their signs.
    EXPECT_EQ(lastPath(), "village/create/5/-3/-12");
    EXPECT_TRUE(shows("Wait a Moment...", dialog));
    EXPECT_TRUE(actions(dialog).empty());
    frame();
    tap(at);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(dialogShown(), "found at -3, -12");
}

}  // namespace
