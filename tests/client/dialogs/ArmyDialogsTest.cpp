// The army overview, the army details that send troops home, and sending
// troops to a village of the map, driven through taps and slider drags.
//
// The world of these tests: the player (8) plays Oak (5) at (0, 0); Elm (6)
// at (3, 4) and Ash (7) at (10, 0) belong to Bram (9). The unit catalog is
// the test's own, so that speeds are known: Pike 301 (6), Warden 302 (5),
// Runner 303 (7), Bowman 305 (5) and Ram 309, which does not travel (0).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/ArmyDetailsDialog.h"
#include "dialogs/ArmyDialog.h"
#include "dialogs/SendArmyDialog.h"
#include "engine/FileUtils.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "store/ArmyModel.h"
#include "store/MapModel.h"
#include "store/MovementModel.h"
#include "store/UnitModel.h"
#include "ui/Labels.h"

namespace {

using engine::Vec2;

// The numbers serve as village ids in the inserted JSON, as tags of the overview's disclosure
// buttons and as parts of the expected request paths. The JSON and the paths spell them out, so a
// constant cannot change alone.
constexpr int kOak = 5, kElm = 6, kAsh = 7;
constexpr int kBram = 9;

// A movement that ends `seconds` from the moment given.
struct Move {
    // The overview cases use types 0 to 4. The picture depends on the direction as well: type 0
    // expects m_defendme_b.png when it comes to Oak and m_defend_b.png when it leaves.
    int type;
    int from;
    int target;
    // May be negative for a movement that is already over: -5 gives an end five seconds in the
    // past, and the overview is expected to leave it out.
    int64_t seconds;
};

// An army record as the server sends it.
struct Troops {
    int unit;
    int count;
    int level;
    int village;  // where it stands
    int from;     // its home
    int player;
};

// The stores and the unit catalog are reached through static calls and outlive a single dialog. A
// test therefore fills them first and opens its dialog afterwards, and TearDown puts the catalog
// back.
class ArmyDialogsTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        VillageTest::SetUp();
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the catalog is read from it.
        std::ofstream(folder.file("units.json")) << R"([
            {"ident": 301, "name": "Pike", "speed": 6}, {"ident": 302, "name": "Warden", "speed": 5},
            {"ident": 303, "name": "Runner", "speed": 7}, {"ident": 305, "name": "Bowman", "speed": 5},
            {"ident": 309, "name": "Ram", "speed": 0}])";
        // The test's folder stands first so that its units.json is found before that of the built
        // assets, which stay reachable for everything else.
        engine::FileUtils::instance().setSearchPaths({folder.path(), ARDENMARK_BUILD_ASSETS});
        // The catalog is one shared instance, so it has to be read again once the search paths
        // have changed. Reloading before that would miss the test's units and their speeds.
        UnitModel::Instance()->reload();
        villages(R"([{"id": 5, "name": "Oak", "x": 0, "y": 0}])");
        players(R"([{"id": 8, "name": "Me"}, {"id": 9, "name": "Bram"}])");
        map(true);
        runEmptyScene();
    }

    void TearDown() override {
        // The paths go back before the reload, so that the shared catalog is read from the built
        // assets again and the test's speeds do not leak into later tests.
        engine::FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
        UnitModel::Instance()->reload();
        VillageTest::TearDown();
    }

    // The map's villages; Oak itself only when `withOak`.
    static void map(bool withOak) {
        // The fragment carries its own trailing comma, so the list stays valid JSON with Oak and
        // without it.
        std::string oak = withOak ? R"({"id": 5, "name": "Oak", "x": 0, "y": 0, "player_id": 8}, )" : "";
        insert("[" + oak + R"({"id": 6, "name": "Elm", "x": 3, "y": 4, "player_id": 9},
                              {"id": 7, "name": "Ash", "x": 10, "y": 0, "player_id": 9}])",
               MapModel::insertMapItems);
    }

    // The ends count from `now`, while the start is a fixed moment in the past, so each movement
    // is already under way. A call stands for the whole list: the overview cases expect nothing of
    // the movements given by the case before.
    static void movements(const std::vector<Move>& moves, int64_t now) {
        std::string list;
        for (const Move& m : moves) {
            list += std::string(list.empty() ? "" : ", ") + R"({"type": )" + std::to_string(m.type) +
                    R"(, "from": )" + std::to_string(m.from) + R"(, "target": )" + std::to_string(m.target) +
                    R"(, "start": "2020-01-01 00:00:00", "end": ")" +
                    GameUtilities::DateTime(now + m.seconds) + "\"}";
        }
        insert("[" + list + "]", MovementModel::insertMovements);
    }

    // Replaces the armies of an earlier call, which the tests rely on: an empty list is how they
    // take all troops away.
    static void armies(const std::vector<Troops>& troops) {
        std::string list;
        for (const Troops& t : troops) {
            list += std::string(list.empty() ? "" : ", ") + R"({"unit_id": )" + std::to_string(t.unit) +
                    R"(, "count": )" + std::to_string(t.count) + R"(, "level": )" + std::to_string(t.level) +
                    R"(, "village_id": )" + std::to_string(t.village) + R"(, "from": )" +
                    std::to_string(t.from) + R"(, "player_id": )" + std::to_string(t.player) + "}";
        }
        insert("[" + list + "]", ArmyModel::insertArmies);
    }

    // The scene takes ownership and the caller gets a plain pointer, valid until the dialog is
    // removed. A null dialog fails the expectation without ending the test, so callers check the
    // result again before using it.
    template <class Dialog>
    static Dialog* open(std::unique_ptr<Dialog> dialog) {
        EXPECT_NE(dialog, nullptr);
        return dialog ? director().runningScene()->addChild(std::move(dialog), 10) : nullptr;
    }

    static void closeAll() {
        // The dialogs are gathered before the first is removed, so the loop does not walk the
        // scene's own list of children while that list shrinks.
        for (auto* dialog : childrenOf<DialogLayer>(*director().runningScene())) dialog->removeFromParent();
        frame();
    }

    // The overview opened within one second of the clock, so that its
    // countdowns read exactly the seconds the movements were given.
    ArmyDialog* openOverview(const std::vector<Move>& moves) {
        // Closing, inserting and opening share one lambda with the moment they count from. As it
        // begins with closeAll, each run starts over and leaves a single overview. The armies must
        // be in the store before this call.
        return inOneSecond([&](int64_t now) {
            closeAll();
            movements(moves, now);
            return open(ArmyDialog::createDialog());
        });
    }

    // The pictures drawn with the frame (a menu item names its normal
    // picture whichever it shows).
    static std::vector<engine::Node*> pictures(const std::string& frame, engine::Node* root) {
        // Only sprites count. A frame that a node does not have compares unequal to the name, so
        // nodes without a picture drop out.
        return findAll(
            [&](engine::Node& n) { return inspect(n).type == "Sprite" && inspect(n).frame == frame; }, root);
    }

    // Goes by the name alone: a picture with "back" anywhere in its frame name is left out of the
    // described rows.
    static bool isBackground(const std::string& frame) { return frame.find("back") != std::string::npos; }

    // What a row shows, in tree order: pictures by frame, texts, buttons
    // by caption or, captionless, as "[>tag]", and sliders.
    static void describeInto(engine::Node& node, std::vector<std::string>& parts) {
        for (const auto& child : node.children()) {
            // Skips the whole subtree, so a visible child of a hidden node is not listed either.
            if (!child->isVisible()) continue;
            engine::NodeInspection seen = inspect(*child);
            if (seen.type == "MenuItem") {
                // A button with a caption reads as "[Return]", one without as its tag, such as
                // "[>6]". The walk does not go into the button, or its caption and pictures would
                // be listed a second time.
                parts.push_back(seen.text ? "[" + *seen.text + "]"
                                          : "[>" + std::to_string(child->tag()) + "]");
                continue;
            }
            // The walk stops here as well, so the slider's thumb and track pictures stay out of
            // the row.
            if (seen.type == "Slider") {
                parts.push_back("<slider>");
                continue;
            }
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) {
                // An empty label adds no part; use text() with its tag to tell a blank label from
                // a missing one.
                if (!label->text().empty()) parts.push_back(label->text());
            } else if (seen.type == "Sprite" && seen.frame && !isBackground(*seen.frame)) {
                parts.push_back(*seen.frame);
            }
            describeInto(*child, parts);
        }
    }
    static std::string describe(engine::Node& row) {
        std::vector<std::string> parts;
        describeInto(row, parts);
        std::string out;
        // The separator goes before each part but the first: "u301s.png", "Pike", "Level 0" and
        // "5" become "u301s.png | Pike | Level 0 | 5".
        for (const std::string& part : parts) out += (out.empty() ? "" : " | ") + part;
        return out;
    }

    // A table's rows from the top down.
    static std::vector<engine::Node*> rowsOf(engine::ScrollView* table) {
        std::vector<engine::Node*> rows;
        if (!table) return rows;
        for (const auto& row : table->container()->children()) rows.push_back(row.get());
        // A greater y lies higher on the screen, hence the descending order. The sort is stable,
        // so rows at the same height keep the order in which they were added.
        std::stable_sort(rows.begin(), rows.end(),
                         [](engine::Node* a, engine::Node* b) { return a->position().y > b->position().y; });
        return rows;
    }
    static std::vector<std::string> shown(engine::ScrollView* table) {
        std::vector<std::string> out;
        for (engine::Node* row : rowsOf(table)) out.push_back(describe(*row));
        return out;
    }

    // The fallback text keeps two results apart: "" means the label is there and blank, as for a
    // travel time without travelling units, while "<no label>" means the tag was not found or
    // belongs to another kind of node.
    static std::string text(engine::Node* root, int tag) {
        auto* label = dynamic_cast<engine::Label*>(getChildByTagRecursive(root, tag));
        return label ? label->text() : "<no label>";
    }
    static engine::Slider* slider(engine::Node* dialog, int tag) {
        return dynamic_cast<engine::Slider*>(getChildByTagRecursive(dialog, tag));
    }

    // Takes the thumb and drags it to the value, as a finger would.
    static void slide(engine::Slider* slider, float value) {
        // Ends only this helper, not the test that called it. The test is marked as failed and
        // goes on.
        ASSERT_NE(slider, nullptr);
        engine::Rect thumb = slider->thumb()->worldBoundingBox();
        // The value's share of the track, not clamped: on a slider from 0 to 4, 2.7 gives 0.675 of
        // the width, and a value outside the range gives a point beyond the track's end.
        float fraction = (value - slider->minimumValue()) / (slider->maximumValue() - slider->minimumValue());
        // The point is worked out in the slider's own space, but touches are dispatched in world
        // coordinates, the space in which the thumb's box is measured too.
        Vec2 to = slider->convertToWorldSpace(
            Vec2(fraction * slider->contentSize().width, slider->contentSize().height / 2));
        dispatcher().touchBegan(Vec2(thumb.midX(), thumb.midY()));
        dispatcher().touchMoved(to);
        dispatcher().touchEnded(to);
    }
    // Chooses a whole number of units: the thumb let go between n and
    // n + 1, or past the track's ends for none and for all.
    static void choose(engine::Slider* slider, int n) {
        ASSERT_NE(slider, nullptr);
        // Half a unit past n leaves room for the inexact position of a drag: 5 of 10 aims at 5.5,
        // which the dialogs cut down to 5. For the ends the finger goes beyond the track: 0 aims
        // at -1, and 4 of 4 at 5.
        float value = n <= 0 ? -1.f : n >= slider->maximumValue() ? slider->maximumValue() + 1 : n + 0.5f;
        slide(slider, value);
    }
};

// ---- The army overview ----

TEST_F(ArmyDialogsTest, TheOverviewListsItsSectionsFromTheComingTroopsDown) {
    struct Case {
        const char* name;
        std::vector<Move> moves;
        std::vector<Troops> troops;
        std::vector<std::string> rows;  // from the top
    };
    const std::string none = "You currently don't have army in the village.";
    // A coming row names the village the movement left, a travelling row its target. Countdowns
    // are the given seconds, so 900 reads 0:15:00. Troops in the village are expected from the
    // highest unit number down, whatever their order in the list. A foreign army in Oak appears
    // twice, once among the troops there and once as a reinforcement, with one row for each
    // record.
    const Case cases[] = {
        {"coming before travelling; a return leaving is not shown, type 3 has no icon",
         {{2, kOak, kAsh, 900},
          {1, kElm, kOak, 600},
          {4, kOak, kElm, 60},
          {4, kAsh, kOak, 300},
          {3, kOak, kElm, 1200},
          {0, kOak, kElm, 30}},
         {},
         {"Comming Troops", "m_atckylw_b.png | Elm | 0:10:00", "m_defendme_b.png | Ash | 0:05:00",
          "Travelling Troops", "m_atckred_b.png | Ash | 0:15:00", "Elm | 0:20:00",
          "m_defend_b.png | Elm | 0:00:30", "Troops in Village", none}},
        {"coming help and an arrived movement",
         {{0, kElm, kOak, 45}, {2, kAsh, kOak, -5}},
         {},
         {"Comming Troops", "m_defendme_b.png | Elm | 0:00:45", "Troops in Village", none}},
        {"only returns leave: no travelling section",
         {{4, kOak, kElm, 60}, {4, kOak, kAsh, 90}},
         {{303, 10, 1, kOak, kOak, 8}, {301, 5, 0, kOak, kOak, 8}},
         {"Troops in Village", "u303s.png | Runner | Level 1 | 10", "u301s.png | Pike | Level 0 | 5"}},
        {"reinforcements count at home too; outside troops by where they stand",
         {},
         {{303, 4, 0, kOak, kElm, kBram},
          {301, 10, 1, kOak, kElm, kBram},
          {302, 3, 0, kAsh, kOak, 8},
          {305, 2, 2, kOak, kOak, 8}},
         {"Troops in Village", "u305s.png | Bowman | Level 2 | 2",
          "u303s.png | Runner | Level 0, from Bram | 4", "u301s.png | Pike | Level 1, from Bram | 10",
          "Reinforcement Troops", "m_defendme_b.png | Elm | Bram | [>6]",
          "m_defendme_b.png | Elm | Bram | [>6]", "Troops Outsite", "m_defend_b.png | Ash | Bram | [>7]"}},
        {"villages missing from the map keep the army records' tags and owner",
         {},
         {{301, 1, 0, kOak, 42, kBram}, {302, 3, 0, 43, kOak, 8}},
         {"Troops in Village", "u301s.png | Pike | Level 0, from Bram | 1", "Reinforcement Troops",
          "m_defendme_b.png | Bram | [>42]", "Troops Outsite", "m_defend_b.png | [>43]"}},
        // The player's own troops from Ash are his, but not Oak's to send;
        // an owner the store cannot name is told by the troops' home.
        {"troops not at home say where they come from",
         {},
         {{305, 1, 0, kOak, kElm, 77}, {302, 2, 0, kOak, kAsh, 8}, {301, 6, 0, kOak, kOak, 8}},
         {"Troops in Village", "u305s.png | Bowman | Level 0, from Elm | 1",
          "u302s.png | Warden | Level 0, from Ash | 2", "u301s.png | Pike | Level 0 | 6",
          "Reinforcement Troops", "m_defendme_b.png | Elm | [>6]", "m_defendme_b.png | Ash | Me | [>7]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the overview is opened, since the rows are expected to show these armies as
        // soon as the dialog exists.
        armies(c.troops);
        ArmyDialog* dialog = openOverview(c.moves);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(shows("Army", dialog));
        // Compares the complete list, section titles included, so an extra row or an empty section
        // fails as much as a missing one.
        EXPECT_EQ(shown(dialog->table), c.rows);
    }
    // Opening the overview asks the server for nothing, not even in the case whose movement had
    // already arrived.
    EXPECT_TRUE(sent.empty());
}

// Village names of 50 and a player's name of 25 of the widest letters, a
// countdown of hundreds of hours and counts of 100000: in every row each
// text keeps clear of the others and of the row's button wherever they
// share some height, and stays within the row.
TEST_F(ArmyDialogsTest, LongNamesKeepClearOfCountdownsCountsAndButtons) {
    // The letter takes two bytes in UTF-8, so std::string(times, c), which repeats a single char,
    // cannot build the name.
    auto repeat = [](int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += "\u01C4";
        return out;
    };
    players(R"([{"id": 8, "name": "Me"}, {"id": 19, "name": ")" + repeat(25) + R"("}])");
    // The part both villages share. The id is left out, so each entry can put its own in front.
    const std::string village = R"("x": 1, "y": 0, "player_id": 19, "name": ")" + repeat(50) + "\"";
    insert(R"([{"id": 16, )" + village + R"(}, {"id": 17, )" + village + "}]", MapModel::insertMapItems);
    const int64_t hours = 999 * 3600;
    // Together with the two movements this fills every section: the 303 from village 16 counts as
    // standing in Oak and as a reinforcement, the 302 in village 17 as outside, and one movement
    // comes while the other leaves. With a title each, that makes the ten rows.
    armies({{303, 100000, 20, kOak, 16, 19}, {302, 100000, 20, 17, kOak, 8}});
    ArmyDialog* dialog = openOverview({{2, 16, kOak, hours}, {2, kOak, 17, hours}});
    ASSERT_NE(dialog, nullptr);

    std::vector<engine::Node*> rows = rowsOf(dialog->table);
    ASSERT_EQ(rows.size(), 10u) << "five sections of one row each";
    for (engine::Node* row : rows) {
        SCOPED_TRACE(describe(*row));
        const engine::Rect area = row->worldBoundingBox();
        // Labels are taken at any depth, menu items only when their menu is a direct child of the
        // row.
        std::vector<engine::Node*> parts = findAll(
            [row](engine::Node& n) {
                return dynamic_cast<engine::Label*>(&n) ||
                       (inspect(n).type == "MenuItem" && n.parent() && n.parent()->parent() == row);
            },
            row);
        for (engine::Node* part : parts) {
            auto* label = dynamic_cast<engine::Label*>(part);
            // Only texts start a comparison; buttons take part as the other side. Two buttons are
            // therefore never compared with each other.
            if (!label) continue;
            const engine::Rect box = label->worldBoundingBox();
            EXPECT_GE(box.minX(), area.minX()) << label->text();
            EXPECT_LE(box.maxX(), area.maxX()) << label->text();
            for (engine::Node* other : parts) {
                if (other == part) continue;
                const engine::Rect theirs = other->worldBoundingBox();
                // Strict here and inclusive for the sides: boxes that merely touch neither share
                // height nor overlap. A text ending at x 50 is clear of a button that starts at
                // 50.
                bool shareHeight = box.minY() < theirs.maxY() && theirs.minY() < box.maxY();
                bool apart = box.maxX() <= theirs.minX() || theirs.maxX() <= box.minX();
                EXPECT_TRUE(!shareHeight || apart)
                    << label->text() << " over " << inspect(*other).text.value_or(inspect(*other).type);
            }
        }
    }
}

TEST_F(ArmyDialogsTest, AnOwnMovementsArrivalAsksForTheStateOnceAComingOneNever) {
    // The going countdown's tag (end + 80000) is the coming one's (end +
    // 90000): each is found in its own row.
    ArmyDialog* dialog = openOverview({{1, kElm, kOak, 100}, {2, kOak, kAsh, 10100}});
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->coming.size(), 1u);
    ASSERT_EQ(dialog->going.size(), 1u);
    // Copies, so the row, the tag and the end stay at hand for the later checks whatever the
    // dialog does with its own lists once a countdown is over.
    const ArmyDialog::Countdown coming = dialog->coming[0], going = dialog->going[0];
    // With n as the moment of opening, the coming tag is n + 100 + 90000 and the going one n +
    // 10100 + 80000, both n + 90100. A search through the whole dialog could find the wrong label,
    // so the lookups below start at a row.
    ASSERT_EQ(coming.tag, going.tag);
    EXPECT_EQ(coming.tag, static_cast<int>(coming.movement.end + 90000));
    sent.clear();

    // Halfway through the coming movement's 100 seconds, so both countdowns must still be there
    // and have moved on.
    engine::Clock::setShift(50);
    // The labels and the values they are compared with are taken within the same second, or a tick
    // in between could set them one second apart. Entries 0 and 1 are the texts shown, 2 and 3 the
    // ones expected.
    auto counts = inOneSecond([&](int64_t now) {
        frame();
        return std::vector<std::string>{text(coming.row, coming.tag), text(going.row, going.tag),
                                        GameUtilities::FormatTimeInterval(coming.movement.end - now),
                                        GameUtilities::FormatTimeInterval(going.movement.end - now)};
    });
    EXPECT_EQ(counts[0], counts[2]);
    EXPECT_EQ(counts[1], counts[3]);

    // One second past the coming movement's end, while the other still has 9999 seconds to go.
    engine::Clock::setShift(101);
    frame();
    EXPECT_EQ(getChildByTagRecursive(coming.row, coming.tag), nullptr);
    EXPECT_NE(getChildByTagRecursive(going.row, going.tag), nullptr);
    EXPECT_TRUE(sent.empty()) << "troops coming in are the other side's movement";

    engine::Clock::setShift(10101);
    // Two frames run after the arrival, yet one request is expected below: the second frame must
    // not ask again.
    frame();
    frame();
    EXPECT_EQ(getChildByTagRecursive(going.row, going.tag), nullptr);
    EXPECT_EQ(sent, std::vector<std::string>{"https://game.test/game/player/8"});
}

TEST_F(ArmyDialogsTest, TheDisclosureButtonsOpenTheDetailsOfTheirPairOfVillages) {
    struct Case {
        const char* name;
        int button;  // its tag
        // `village` is where the troops stand and `from` is their home. The button's tag is
        // whichever of the two is not Oak.
        int village, from;
    };
    const Case cases[] = {
        {"reinforcement from Elm", kElm, kOak, kElm},
        {"own troops in Ash", kAsh, kAsh, kOak},
    };
    armies({{303, 4, 0, kOak, kElm, kBram}, {302, 3, 0, kAsh, kOak, 8}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeAll();
        ArmyDialog* overview = open(ArmyDialog::createDialog());
        ASSERT_NE(overview, nullptr);
        engine::Node* button = nullptr;
        for (engine::Node* found :
             findAll([&](engine::Node& n) { return inspect(n).type == "MenuItem" && n.tag() == c.button; },
                     overview))
            button = found;
        tap(button);
        engine::Node& scene = *director().runningScene();
        // The overview is expected to give way to the details rather than stay open beneath them.
        EXPECT_TRUE(childrenOf<ArmyDialog>(scene).empty());
        std::vector<ArmyDetailsDialog*> details = childrenOf<ArmyDetailsDialog>(scene);
        ASSERT_EQ(details.size(), 1u);
        EXPECT_EQ(details[0]->village, c.village);
        EXPECT_EQ(details[0]->from, c.from);
        EXPECT_EQ(details[0]->localZOrder(), 10);
    }
}

// ---- Sending troops home ----

TEST_F(ArmyDialogsTest, TheDetailsListReturnAtTheTopAndTheArmiesFromTheLowestUnit) {
    // The 305 also comes from Elm but stands in Ash, so it must not appear: an army has to match
    // both the place and the home.
    armies({{303, 4, 0, kOak, kElm, kBram}, {301, 10, 1, kOak, kElm, kBram}, {305, 1, 0, kAsh, kElm, kBram}});
    ArmyDetailsDialog* dialog = open(ArmyDetailsDialog::createDialog(kOak, kElm));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shows("Army Details", dialog));
    EXPECT_EQ(shown(dialog->table),
              (std::vector<std::string>{"[Return]", "u301s.png | Pike   Level 1 (10) | 0 | <slider>",
                                        "u303s.png | Runner   Level 0 (4) | 0 | <slider>"}));
    // The list's order: 303 first, at index 1.
    EXPECT_EQ(slider(dialog, 701)->maximumValue(), 4);
    // The sliders are numbered from the highest unit down while the rows run from the lowest up.
    // 702 is thus the Pike of the upper row and 701 the Runner below it.
    EXPECT_EQ(slider(dialog, 702)->maximumValue(), 10);

    // The way home is Elm to Oak, 5 squares: the Runner's pace, then none.
    choose(slider(dialog, 701), 3);
    EXPECT_EQ(text(dialog, 601), "3");
    // 5 squares at the Runner's speed of 7 take 858 seconds, which is 14 minutes and 18 seconds.
    EXPECT_EQ(text(dialog, 9000), "0:14:18");
    choose(slider(dialog, 701), 0);
    EXPECT_EQ(text(dialog, 601), "0");
    EXPECT_EQ(text(dialog, 9000), "");
}

TEST_F(ArmyDialogsTest, ReturnSendsTheChosenTriplesToTheTroopsOwner) {
    struct Case {
        const char* name;
        std::vector<Troops> troops;
        int village, from;
        std::vector<int> chosen;  // by list order
        std::string path;         // "" for nothing sent
    };
    const std::vector<Troops> elms = {{303, 4, 0, kOak, kElm, kBram}, {301, 10, 1, kOak, kElm, kBram}};
    // A path holds the village where the troops stand, their home, their owner, the chosen triples
    // and last the player, 8. A triple is unit:count:level, joined by "-", so 2 of the 303 at
    // level 0 and 5 of the 301 at level 1 read 303:2:0-301:5:1. A unit left at 0 has no triple.
    const Case cases[] = {
        {"two unit types", elms, kOak, kElm, {2, 5}, "armies/return/5/6/9/303:2:0-301:5:1/8"},
        {"5 of 10 sends that triple only", elms, kOak, kElm, {0, 5}, "armies/return/5/6/9/301:5:1/8"},
        {"all of them", elms, kOak, kElm, {4, 10}, "armies/return/5/6/9/303:4:0-301:10:1/8"},
        {"every slider at 0", elms, kOak, kElm, {0, 0}, ""},
        {"own troops from Ash",
         {{302, 3, 0, kAsh, kOak, 8}},
         kAsh,
         kOak,
         {3},
         "armies/return/7/5/8/302:3:0/8"},
        {"a home the map does not know",
         {{301, 2, 0, kOak, 42, kBram}},
         kOak,
         42,
         {1},
         "armies/return/5/42/9/301:1:0/8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeAll();
        armies(c.troops);
        ArmyDetailsDialog* dialog = open(ArmyDetailsDialog::createDialog(c.village, c.from));
        ASSERT_NE(dialog, nullptr);
        for (size_t i = 0; i < c.chosen.size(); ++i)
            choose(slider(dialog, 701 + static_cast<int>(i)), c.chosen[i]);
        // Drops whatever was sent earlier, so the count of requests below covers this tap alone.
        sent.clear();
        tap(button("Return", dialog));
        if (c.path.empty()) {
            EXPECT_TRUE(sent.empty());
            // With nothing chosen the button has to stay, so that the player can still choose and
            // try again; only a sent order replaces it with the waiting text.
            EXPECT_NE(button("Return", dialog), nullptr);
            EXPECT_FALSE(shows("Wait a Moment...", dialog));
        } else {
            EXPECT_EQ(sent.size(), 1u);
            EXPECT_EQ(lastPath(), c.path);
            EXPECT_EQ(button("Return", dialog), nullptr);
            EXPECT_TRUE(shows("Wait a Moment...", dialog));
        }
    }
}

// ---- Sending troops ----

TEST_F(ArmyDialogsTest, TheSendListHasTheKindsAtTheTopAndSendAtTheBottom) {
    // The 303 belong to Oak but stand in Elm, so they get no row and no slider.
    armies({{301, 4, 0, kOak, kOak, 8}, {305, 10, 2, kOak, kOak, 8}, {303, 5, 0, kElm, kOak, 8}});
    SendArmyDialog* dialog = open(SendArmyDialog::createDialog(kElm));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shows("Send Army", dialog));
    EXPECT_EQ(
        shown(dialog->table),
        (std::vector<std::string>{"[>0] | [>1] | [>2]", "u305s.png | Bowman   Level 2 (10) | 0 | <slider>",
                                  "u301s.png | Pike   Level 0 (4) | 0 | <slider>", "[Send]"}));
    // The same number as the first kind button's tag, and the one that goes into the path after
    // the target village.
    EXPECT_EQ(dialog->type, 0);
    // Numbering begins at 702 in this dialog, not at 701 as in the details. It follows the rows
    // here: the Bowman above, the Pike below.
    EXPECT_EQ(slider(dialog, 702)->maximumValue(), 10);
    EXPECT_EQ(slider(dialog, 703)->maximumValue(), 4);

    // Nothing chosen: Send does nothing.
    tap(button("Send", dialog));
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(button("Send", dialog), nullptr);

    // Without troops the list is the kinds and Send, which does nothing.
    closeAll();
    armies({});
    dialog = open(SendArmyDialog::createDialog(kElm));
    EXPECT_EQ(shown(dialog->table), (std::vector<std::string>{"[>0] | [>1] | [>2]", "[Send]"}));
    tap(button("Send", dialog));
    EXPECT_TRUE(sent.empty());
}

// An order names unit, number and level only, and the server takes them
// from Oak's own troops at home: nothing else standing in Oak, or Oak's
// troops standing elsewhere, may be offered, least of all under the same
// label as the player's own.
TEST_F(ArmyDialogsTest, TheSendListOffersOnlyThePlayersOwnTroopsAtHome) {
    armies({
        {305, 10, 2, kOak, kElm, kBram},  // Bram's reinforcement
        {303, 5, 0, kOak, kAsh, 8},       // the player's own, from his other village
        {303, 2, 0, kOak, kOak, kBram},   // another owner, whatever its home says
        {302, 3, 0, kElm, kOak, 8},       // Oak's own, standing in Elm
        {301, 10, 0, kOak, kElm, kBram},  // Bram's Pikes, the same label as Oak's
        {301, 4, 0, kOak, kOak, 8},       // Oak's own at home
    });
    SendArmyDialog* dialog = open(SendArmyDialog::createDialog(kElm));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shown(dialog->table),
              (std::vector<std::string>{"[>0] | [>1] | [>2]", "u301s.png | Pike   Level 0 (4) | 0 | <slider>",
                                        "[Send]"}));
    // The troops left out take no number, so the single row offered has the first slider.
    choose(slider(dialog, 702), 4);
    tap(button("Send", dialog));
    EXPECT_EQ(lastPath(), "armies/send/5/6/0/301:4:0");
}

TEST_F(ArmyDialogsTest, TheChosenKindShowsPressedAndIsSent) {
    struct Case {
        const char* name;
        std::vector<const char*> taps;  // kind buttons by picture
        const char* chosen;             // the one pressed picture shown
        std::string path;
    };
    const Case cases[] = {
        {"reinforcement at the start", {}, "reinforce_btn_s.png", "armies/send/5/6/0/305:10:2-301:4:0"},
        {"raid", {"raid_btn_u.png"}, "raid_btn_s.png", "armies/send/5/6/1/305:10:2-301:4:0"},
        {"attack", {"attack_btn_u.png"}, "attack_btn_s.png", "armies/send/5/6/2/305:10:2-301:4:0"},
        {"raid, then back to reinforcement",
         {"raid_btn_u.png", "reinforce_btn_u.png"},
         "reinforce_btn_s.png",
         "armies/send/5/6/0/305:10:2-301:4:0"},
    };
    armies({{301, 4, 0, kOak, kOak, 8}, {305, 10, 2, kOak, kOak, 8}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeAll();
        SendArmyDialog* dialog = open(SendArmyDialog::createDialog(kElm));
        ASSERT_NE(dialog, nullptr);
        for (const char* kind : c.taps) tap(item(kind, dialog));
        std::vector<std::string> pressed;
        // Looks at the sprites really drawn. Asking the buttons would not do, as each names its
        // normal picture even while it shows the pressed one.
        for (const char* frame : {"reinforce_btn_s.png", "raid_btn_s.png", "attack_btn_s.png"}) {
            if (!pictures(frame, dialog).empty()) pressed.push_back(frame);
        }
        EXPECT_EQ(pressed, std::vector<std::string>{c.chosen});
        for (const char* frame : {"reinforce_btn_u.png", "raid_btn_u.png", "attack_btn_u.png"}) {
            engine::Node* kind = item(frame, dialog);
            ASSERT_NE(kind, nullptr);
            // The normal picture is drawn only on kinds that can still be tapped. The chosen one
            // shows its pressed picture and is disabled, so both sides of the comparison are false
            // for it.
            EXPECT_EQ(inspect(*kind).enabled, !pictures(frame, dialog).empty()) << frame;
        }
        choose(slider(dialog, 702), 10);
        choose(slider(dialog, 703), 4);
        sent.clear();
        tap(button("Send", dialog));
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_EQ(lastPath(), c.path);
    }
}

TEST_F(ArmyDialogsTest, ASliderShowsAndSendsWholeUnits) {
    armies({{301, 4, 0, kOak, kOak, 8}, {305, 10, 2, kOak, kOak, 8}});
    SendArmyDialog* dialog = open(SendArmyDialog::createDialog(kAsh));
    ASSERT_NE(dialog, nullptr);
    // Uses slide and not choose, because the point is a value between two whole numbers: the
    // slider keeps 2.7 while the label and the order both take 2.
    slide(slider(dialog, 703), 2.7f);
    EXPECT_NEAR(slider(dialog, 703)->value(), 2.7f, 0.01f);
    EXPECT_EQ(text(dialog, 703 - 100), "2");
    EXPECT_EQ(text(dialog, 702 - 100), "0");
    tap(button("Send", dialog));
    // The Bowman's slider was never moved, so the order names the Pike alone.
    EXPECT_EQ(lastPath(), "armies/send/5/7/0/301:2:0");
}

TEST_F(ArmyDialogsTest, TheTravelTimeIsTheSlowestChosenUnitsThatTravel) {
    // From Oak (0, 0) to Elm (3, 4), 5 squares: at 7 858 s, at 5 1200 s, at
    // 6 1000 s.
    armies({{309, 2, 0, kOak, kOak, 8},
            {305, 5, 0, kOak, kOak, 8},
            {303, 5, 0, kOak, kOak, 8},
            {301, 5, 0, kOak, kOak, 8},
            {399, 1, 0, kOak, kOak, 8}});
    SendArmyDialog* dialog = open(SendArmyDialog::createDialog(kElm));
    ASSERT_NE(dialog, nullptr);
    // The list's order and its sliders: 399 at 702, 309 703, 305 704, 303
    // 705, 301 706.
    enum { kUnknown = 702, kRam, kBowman, kRunner, kPike };
    struct Step {
        const char* name;
        int slider;
        int units;
        const char* time;
    };
    // The steps build on each other, as no slider is reset in between. The Ram stays at 2 from the
    // fifth step on: the Pike alone then sets 1000 seconds, 0:16:40, and once the Pike is back at
    // 0 only the Ram and the unknown unit are left, neither with a speed, so the time goes blank.
    const Step steps[] = {
        {"the Runner alone", kRunner, 3, "0:14:18"},
        {"with the Bowman, the Bowman's pace", kBowman, 1, "0:20:00"},
        {"the Bowman back to 0", kBowman, 0, "0:14:18"},
        {"nothing chosen", kRunner, 0, ""},
        {"a unit that does not travel is left out", kRam, 2, ""},
        {"and does not slow the others down", kPike, 1, "0:16:40"},
        {"nor does one the catalog lacks", kUnknown, 1, "0:16:40"},
        {"which alone shows no time", kPike, 0, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        choose(slider(dialog, step.slider), step.units);
        // The label with a slider's count has the slider's tag less 100, so 706 is read at 606.
        EXPECT_EQ(text(dialog, step.slider - 100), std::to_string(step.units));
        EXPECT_EQ(text(dialog, 9000), step.time);
    }
}

TEST_F(ArmyDialogsTest, TheTravelTimeNeedsBothSquares) {
    struct Case {
        const char* name;
        bool oakOnTheMap;
        int target;
        const char* time;
    };
    // In the second case Oak's square can only come from the player's village record, which SetUp
    // also puts at (0, 0). The distance is again 5 squares, and the Pike's speed of 6 gives the
    // same 1000 seconds.
    const Case cases[] = {
        {"both on the map", true, kElm, "0:16:40"},
        {"the current village from its own record", false, kElm, "0:16:40"},
        {"a target the map does not know", true, 42, ""},
    };
    armies({{301, 5, 0, kOak, kOak, 8}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeAll();
        // SetUp has already put Oak on the map, so the map is emptied first; otherwise the case
        // without Oak could still find it there.
        MapModel::clearData();
        map(c.oakOnTheMap);
        SendArmyDialog* dialog = open(SendArmyDialog::createDialog(c.target));
        ASSERT_NE(dialog, nullptr);
        choose(slider(dialog, 702), 1);
        EXPECT_EQ(text(dialog, 9000), c.time);
    }
}

TEST_F(ArmyDialogsTest, ADoubleTapOnSendSendsOneOrder) {
    armies({{301, 4, 0, kOak, kOak, 8}});
    SendArmyDialog* dialog = open(SendArmyDialog::createDialog(kElm));
    ASSERT_NE(dialog, nullptr);
    choose(slider(dialog, 702), 4);
    engine::Node* send = button("Send", dialog);
    ASSERT_NE(send, nullptr);
    // Taken before the first tap, since that tap removes the button. The second tap then goes to
    // the same spot on the screen, as a quick finger would, and not to a node that may be gone.
    engine::Rect box = send->worldBoundingBox();
    tap(Vec2(box.midX(), box.midY()));
    tap(Vec2(box.midX(), box.midY()));
    frame();
    EXPECT_EQ(sent, std::vector<std::string>{"https://game.test/armies/send/5/6/0/301:4:0"});
    EXPECT_EQ(button("Send", dialog), nullptr);
    EXPECT_TRUE(shows("Wait a Moment...", dialog));
    // A single click sound shows that the second tap reached no button at all, not merely that its
    // order was held back.
    EXPECT_EQ(played("click.mp3"), 1);
}

}  // namespace
