/*
 * Tests the four dialogs around unit research: the academy and smithy lists, and the research and
 * improve dialogs that price one unit and send its order. Each test first writes the village's
 * stock, buildings and research rows into the game's data as JSON, then opens a dialog and reads
 * its labels, buttons and colours from the node tree. That order matters, because the dialogs take
 * their lists, levels and prices from those rows. The countdown tests shift the shared clock, run
 * a frame to let the dialog catch up, and put the shift back to 0 before they leave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/AcademyDialog.h"
#include "dialogs/ImproveDialog.h"
#include "dialogs/ResearchDialog.h"
#include "dialogs/SmithyDialog.h"
#include "engine/Scene.h"
#include "store/ResearchModel.h"
#include "store/UnitModel.h"
#include "ui/Labels.h"

namespace {

using engine::Vec2;

// Shown by both the research and the improve dialog, though in different colours: black in the
// first, `kDark` in the second.
const char* const kShort = "You do not have enough resources!";
const engine::Color kDark(46, 21, 7, 250);
const engine::Color kRed(200, 0, 0, 255);
const engine::Color kGreen(0, 200, 0, 255);

// The unit catalog of the game's assets, in file order.
const std::vector<int> kCatalog = {301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311};

// A research row of village 5. `endsIn` is the end of its job in seconds
// from now on the server's clock; without one the row has no end time.
struct Row {
    int unit = 0;
    // Tells the two kinds of running job apart. Level 0 with an end ahead is a first research, as
    // in {304, 0, 0, 600}; a higher level with an end ahead is an improvement, as in {302, 2, 0,
    // 600}.
    int level = 0;
    // Goes into the data as `ready`. It can still be 0 after the end has passed, and the dialogs
    // must then treat the job as finished.
    int done = 0;
    // Negative values lie in the past: -10 is a job that ended ten seconds ago.
    std::optional<int64_t> endsIn;
};

// Building types with their levels.
using Levels = std::vector<std::pair<int, int>>;

// Researched long ago, nothing running.
Row researched(int unit, int level = 1) { return Row{unit, level, 1, std::nullopt}; }

// Builds village 5 from short C++ tables and reads the dialogs back as plain lists of numbers and
// texts, so that the tests can be written as tables of cases.
class ResearchDialogsTest : public testing_support::VillageTest {
  protected:
    // Starts rich enough for the prices tested here, so a missing action points to something other
    // than resources unless a test lowers the stock.
    void SetUp() override {
        VillageTest::SetUp();
        runEmptyScene();
        stock(50000);
    }

    // Village 5 with the same stock of every resource.
    static void stock(int amount) {
        // The limits of 90000 lie above the stocks used by the tests, so the amount passed in is
        // the amount the village holds.
        std::string a = std::to_string(amount);
        villages(R"([{"id": 5, "name": "Oak", "wood": )" + a + R"(, "stone": )" + a + R"(, "iron": )" + a +
                 R"(, "crop": )" + a + R"(, "stores": 90000, "granaries": 90000}])");
    }

    // Writes the rows as one JSON array; an empty list becomes "[]". The tests rely on a call
    // replacing the rows of the one before, since their cases run one after another on the same
    // data.
    static void researches(const std::vector<Row>& rows) {
        std::string list = "[";
        for (const Row& row : rows) {
            // The text starts as "[", so a length above 1 means that a row has been written and a
            // comma is due.
            if (list.size() > 1) list += ",";
            // The end is fixed at the moment of this call. Timed tests therefore call this inside
            // `inOneSecond`, where the seconds left can be compared exactly.
            std::string end = row.endsIn ? GameUtilities::DateTime(engine::Clock::now() + *row.endsIn) : "";
            list += R"({"village_id": 5, "unit_id": )" + std::to_string(row.unit) + R"(, "level": )" +
                    std::to_string(row.level) + R"(, "ready": )" + std::to_string(row.done) +
                    R"(, "end": ")" + end + "\"}";
        }
        insert(list + "]", ResearchModel::insertResearches);
    }

    // Standing buildings of village 5 by type and level, in centre slots.
    static void standing(const Levels& typeAndLevel) {
        // One counter serves as building id and as position, so no two buildings of a call share
        // either. An empty list leaves the village without buildings, which is how the cases
        // without a smithy are made.
        std::string list = "[";
        int slot = 1;
        for (auto [type, level] : typeAndLevel) {
            if (list.size() > 1) list += ",";
            list += R"({"id": )" + std::to_string(slot) + R"(, "type": )" + std::to_string(type) +
                    R"(, "side": 1, "position": )" + std::to_string(slot) +
                    R"(, "village_id": 5, "level": )" + std::to_string(level) + "}";
            ++slot;
        }
        buildings(list + "]");
    }

    // The scene owns the dialog from here on, and the returned pointer lasts until the dialog is
    // removed. Order 10 is also what the dialogs opened from a list are expected to have.
    template <class Dialog>
    static Dialog* open(std::unique_ptr<Dialog> dialog) {
        EXPECT_NE(dialog, nullptr);
        return dialog ? director().runningScene()->addChild(std::move(dialog), 10) : nullptr;
    }

    // The unit types of a list's rows, lowest row first, read from their icons.
    static std::vector<int> listed(engine::ScrollView* table) {
        // Rows are told by the unit icon among their direct parts, with the row's height kept
        // beside the unit number for sorting.
        std::vector<std::pair<float, int>> rows;
        for (const auto& row : table->container()->children()) {
            for (const auto& part : row->children()) {
                int unit = 0;
                std::string frame = inspect(*part).frame.value_or("");
                // For u304s.png the scan reads 304 and returns 1. A part without a picture gives
                // an empty text, for which it returns EOF, so labels and buttons are skipped.
                if (std::sscanf(frame.c_str(), "u%ds.png", &unit) == 1)
                    rows.push_back({row->position().y, unit});
            }
        }
        // Pairs sort by height first, so the lowest row leads. The expected lists run from 301
        // upwards, which puts the first catalog unit at the bottom.
        std::sort(rows.begin(), rows.end());
        std::vector<int> units;
        for (auto& [y, unit] : rows) units.push_back(unit);
        return units;
    }

    // The tags of the rows' disclosure buttons, in tree order.
    static std::vector<int> disclosures(engine::Node* dialog) {
        // In the academy a button's tag is the unit number itself; in the smithy it is the unit
        // number plus 100, so 401 belongs to unit 301.
        std::vector<int> tags;
        for (engine::Node* node : findAll(
                 [](engine::Node& n) {
                     return inspect(n).type == "MenuItem" && inspect(n).frame == "btn.png";
                 },
                 dialog))
            tags.push_back(node->tag());
        return tags;
    }

    // The four costs and the duration, as the unit dialog shows them.
    static std::vector<std::string> figures(engine::Node* dialog) {
        std::vector<std::string> texts;
        for (int tag = 161; tag <= 165; ++tag) {
            auto* figure = dynamic_cast<engine::Label*>(dialog->findChildByTag(tag));
            texts.push_back(figure ? figure->text() : "<none>");
        }
        return texts;
    }

    // The countdown text of a list's row, "" when it has none.
    static std::string countdown(engine::ScrollView* table, int unit) {
        // The label carries the unit number as its tag. In the academy a row's button carries the
        // same number, but it isn't a label, so the cast gives null and the row counts as having
        // no countdown.
        auto* text = dynamic_cast<engine::Label*>(getChildByTagRecursive(table->container(), unit));
        return text ? text->text() : "";
    }
};

// The factor applies to the time as well as to the costs, and a third of the product is shown. For
// the Stone Thrower that is 5100 x 5 = 25500 s, divided by 3 gives 8500 s, or 2:21:40.
TEST_F(ResearchDialogsTest, ResearchCostsTenTimesTheCatalogFiveTimesForTheStoneThrowerAndAThirdOfTheTime) {
    struct Case {
        const char* name;
        int unit;
        std::vector<std::string> figures;
    };
    // Catalog figures from assets/src/units.json.
    const Case cases[] = {
        {"Pike Levy: 75, 40, 55, 1 and 540 s, times 10, 5400 / 3 s",
         301,
         {"750", "400", "550", "10", "0:30:00"}},
        {"Hill Runner: 600 s gives 2000 s", 303, {"1100", "750", "1150", "10", "0:33:20"}},
        {"Stone Thrower: 690, 910, 480, 5 and 5100 s, times 5",
         310,
         {"3450", "4550", "2400", "25", "2:21:40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResearchDialog* dialog = open(ResearchDialog::createDialog(c.unit));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(figures(dialog), c.figures);
        dialog->removeFromParent();
    }
}

// The price is the catalog figure times 4 x level x level x 1.4, with the time also divided by 3.
// The factor is thus 5.6 at level 1 and 22.4 at level 2, and fractions are cut off, not rounded.
TEST_F(ResearchDialogsTest, ImprovementCostsGrowWithTheSquareOfTheUnitsLevel) {
    struct Case {
        const char* name;
        int level;
        // Zero by default, so a case names just the figure it is about and the costs of the others
        // are expected to stay 0.
        int wood = 0, stone = 0, time = 0;
        int64_t costWood = 0, costStone = 0, costTime = 0;
    };
    const Case cases[] = {
        {.name = "level 1, stone 45: 4 x 45 x 1.4 = 251.99..., truncated",
         .level = 1,
         .stone = 45,
         .costStone = 251},
        {.name = "level 2, wood 10: 4 x 4 x 10 x 1.4", .level = 2, .wood = 10, .costWood = 224},
        {.name = "level 1, 600 s: 4 x 600 x 1.4 / 3", .level = 1, .time = 600, .costTime = 1120},
        {.name = "level 2, 600 s", .level = 2, .time = 600, .costTime = 4480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the dialog is opened: the unit passed to `calculateCost` below is given
        // no level, so the level in the price comes from this row.
        researches({researched(301, c.level)});
        ImproveDialog* dialog = open(ImproveDialog::createDialog(301));
        ASSERT_NE(dialog, nullptr);
        // A made-up unit with round figures, priced through the open dialog, so the arithmetic can
        // be checked without the catalog.
        Unit unit;
        unit.ident = 301;
        unit.wood = c.wood;
        unit.stone = c.stone;
        unit.time = c.time;
        dialog->calculateCost(unit);
        EXPECT_EQ((std::vector<int64_t>{dialog->costWood, dialog->costStone, dialog->costTime}),
                  (std::vector<int64_t>{c.costWood, c.costStone, c.costTime}));
        dialog->removeFromParent();
    }

    // The dialog prices the unit at the level its row holds: Pike Levy at 2
    // costs 16 x 1.4 times 75, 40, 55, 1 and 540 s / 3.
    researches({researched(301, 2)});
    ImproveDialog* dialog = open(ImproveDialog::createDialog(301));
    // The factor at level 2 is 22.4: 75 becomes 1680, 40 becomes 896, 55 becomes 1232, and 1
    // becomes 22.4, shown as 22. The time is 540 x 22.4 / 3 = 4032 s, or 1:07:12.
    EXPECT_EQ(figures(dialog), (std::vector<std::string>{"1680", "896", "1232", "22", "1:07:12"}));
}

TEST_F(ResearchDialogsTest, TheAcademyListsUnitsWithoutARowAndTheOneUnderResearch) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<int> listed;
        std::vector<int> buttons;
        int running;  // the unit whose row counts down; 0 for none
    };
    // A unit leaves the list once its row says it is known: by its flag, by a level above 0, or by
    // a research end that has passed. Only one whose first research still runs stays, and it takes
    // away the buttons of all rows, not just its own.
    const Case cases[] = {
        {"no rows: the whole catalog, each with its button", {}, kCatalog, kCatalog, 0},
        {"researched, being improved, or researched with the flag not yet set: not listed",
         {researched(301), Row{302, 3, 0, 600}, Row{303, 0, 0, -10}},
         {304, 305, 306, 307, 308, 309, 310, 311},
         {304, 305, 306, 307, 308, 309, 310, 311},
         0},
        {"under research: listed with a countdown, and no row has a button",
         {researched(301), Row{304, 0, 0, 600}},
         {302, 303, 304, 305, 306, 307, 308, 309, 310, 311},
         {},
         304},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        researches(c.rows);
        AcademyDialog* dialog = open(AcademyDialog::createDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(shows("Academy", dialog));
        // One update runs before the checks, so they see the list as it is kept during play and
        // not just as it was built.
        frame();
        EXPECT_EQ(listed(dialog->table), c.listed);
        EXPECT_EQ(disclosures(dialog), c.buttons);
        EXPECT_EQ(dialog->running.type, c.running);
        for (int unit : c.listed) {
            SCOPED_TRACE(unit);
            // Exactly the row under research may have a countdown. With `running` at 0 no unit
            // matches, so every row must be without one.
            EXPECT_EQ(countdown(dialog->table, unit).empty(), unit != c.running);
        }
        dialog->removeFromParent();
    }
}

TEST_F(ResearchDialogsTest, TheAcademyShowsEachRequirementInGreenWhenMetAndRedWhenNot) {
    // Type 107 is what the requirement lines call Anvil Works, and 116 is Archery Butts. The
    // second stands at level 2, below the 5 asked for, so a building that exists but is too low
    // must still show red.
    standing({{107, 1}, {116, 2}});
    researches({});
    AcademyDialog* dialog = open(AcademyDialog::createDialog());
    struct Case {
        const char* line;
        engine::Color colour;
    };
    // A unit that needs no building still gets a line here, with an empty name and level 0, and it
    // counts as met. The research dialog leaves such a line out.
    const Case cases[] = {
        {"Requires:  level  0", kGreen},  // Pike Levy needs no building
        {"Requires: Anvil Works level  1", kGreen},
        {"Requires: Archery Butts level  5", kRed},  // it stands at level 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::Label* line = label(c.line, dialog);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->textColor(), c.colour);
    }
}

TEST_F(ResearchDialogsTest, TheAcademysCountdownTicksAndGoesWhenTheResearchIsDone) {
    std::vector<std::string> seen = inOneSecond([&](int64_t) {
        researches({Row{304, 0, 0, 5}});
        AcademyDialog* dialog = open(AcademyDialog::createDialog());
        // Read before any frame has run: the countdown must be there as soon as the list opens.
        std::vector<std::string> texts{countdown(dialog->table, 304)};
        // With 5 s to go, shifts of 3, 5 and 6 leave 2, 0 and -1. Zero is still shown, and the
        // label goes in the second after it.
        for (int64_t shift : {3, 5, 6}) {
            engine::Clock::setShift(shift);
            frame();
            texts.push_back(countdown(dialog->table, 304));
        }
        engine::Clock::setShift(0);
        return texts;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0:00:05", "0:00:02", "0:00:00", ""}));
    // The timed body left its dialog on the scene for these checks; the last one found is taken.
    AcademyDialog* dialog = childrenOf<AcademyDialog>(*director().runningScene()).back();
    EXPECT_EQ(listed(dialog->table).size(), kCatalog.size()) << "the row stays";
    EXPECT_TRUE(disclosures(dialog).empty()) << "the buttons come back only with a new dialog";
}

// A button needs three things: a researched unit, a level below the smithy's, and no improvement
// under way. A first research running elsewhere doesn't count as an improvement, so the second
// case still offers 401.
TEST_F(ResearchDialogsTest, TheSmithyListsResearchedUnitsAndOffersThoseBelowItsLevelWhileNothingRuns) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        int smithy;  // its level; 0 for none
        std::vector<int> listed;
        std::vector<int> buttons;
        int running;  // the unit whose row counts down; 0 for none
    };
    // Against a smithy at level 3, units at 2, 3 and 4 leave a button for the first alone, since
    // equal levels are already refused. In the last case the end lies 10 s back, so unit 302 at
    // level 2 counts as free again under a smithy at level 5.
    const Case cases[] = {
        {"the settler unit is never listed",
         {researched(301), researched(302, 2), researched(311)},
         3,
         {301, 302},
         {401, 402},
         0},
        {"a unit under research is not listed", {researched(301), Row{303, 0, 0, 600}}, 3, {301}, {401}, 0},
        {"units at the smithy's level or above get no button",
         {researched(301, 2), researched(302, 3), researched(303, 4)},
         3,
         {301, 302, 303},
         {401},
         0},
        {"no smithy, nothing to improve", {researched(301)}, 0, {301}, {}, 0},
        {"an improvement runs: no buttons at all",
         {researched(301), Row{302, 2, 0, 600}},
         5,
         {301, 302},
         {},
         302},
        {"an improvement past its end with the flag not yet set runs no more",
         {researched(301), Row{302, 2, 0, -10}},
         5,
         {301, 302},
         {401, 402},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because level 0 means an empty list of buildings and must remove
        // the smithy of the case before.
        standing(c.smithy == 0 ? Levels{} : Levels{{107, c.smithy}});
        researches(c.rows);
        SmithyDialog* dialog = open(SmithyDialog::createDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(shows("Smithy", dialog));
        EXPECT_EQ(listed(dialog->table), c.listed);
        EXPECT_EQ(disclosures(dialog), c.buttons);
        // The dialog's own flag has to agree with the rows: it is set exactly when one of them
        // counts down.
        EXPECT_EQ(dialog->improving, c.running != 0);
        for (int unit : c.listed) {
            SCOPED_TRACE(unit);
            EXPECT_EQ(countdown(dialog->table, unit).empty(), unit != c.running);
        }
        dialog->removeFromParent();
    }

    // Checked apart from the table: a row also shows the unit's name and the level it holds now,
    // not the level it would reach.
    standing({{107, 3}});
    researches({researched(301, 2)});
    SmithyDialog* dialog = open(SmithyDialog::createDialog());
    EXPECT_TRUE(shows("Level  2", dialog));
    EXPECT_TRUE(shows("Pike Levy", dialog));
}

TEST_F(ResearchDialogsTest, TheSmithysCountdownTicksAndGoesWhenTheImprovementIsDone) {
    standing({{107, 5}});
    std::vector<std::string> seen = inOneSecond([&](int64_t) {
        researches({researched(301), Row{302, 2, 0, 5}});
        SmithyDialog* dialog = open(SmithyDialog::createDialog());
        std::vector<std::string> texts{countdown(dialog->table, 302)};
        for (int64_t shift : {3, 6}) {
            engine::Clock::setShift(shift);
            frame();
            texts.push_back(countdown(dialog->table, 302));
        }
        engine::Clock::setShift(0);
        return texts;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0:00:05", "0:00:02", ""}));
    SmithyDialog* dialog = childrenOf<SmithyDialog>(*director().runningScene()).back();
    // The flag is cleared by the frame that finds the end passed, while the rows are left as they
    // were built. That is why unit 302 is still listed and the buttons are still missing.
    EXPECT_FALSE(dialog->improving);
    EXPECT_EQ(listed(dialog->table), (std::vector<int>{301, 302}));
    EXPECT_TRUE(disclosures(dialog).empty());
}

// The two conditions are independent, and either one removes the action. A missing building is
// told by its red line, short resources by a message of their own, and the last case shows both at
// once.
TEST_F(ResearchDialogsTest, TheResearchDialogNeedsTheRequiredBuildingAndTheResources) {
    struct Case {
        const char* name;
        int unit;
        int stock;
        bool smithyStands;
        const char* requirement;  // "" for no requirement lines
        engine::Color colour;
        std::vector<std::string> actions;
        bool shortMessage;
    };
    // Unit 302 asks for building 107 at level 1, unit 301 for nothing. A stock of 100 is too small
    // for both, as 301 alone costs 750 wood.
    const Case cases[] = {
        {"no required building: no lines", 301, 50000, false, "", kDark, {"Research"}, false},
        {"requirement met", 302, 50000, true, "Anvil Works level  1", kDark, {"Research"}, false},
        {"requirement missing: only the red line says why",
         302,
         50000,
         false,
         "Anvil Works level  1",
         kRed,
         {},
         false},
        {"resources short", 301, 100, false, "", kDark, {}, true},
        {"resources short and requirement missing", 302, 100, false, "Anvil Works level  1", kRed, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stock(c.stock);
        standing(c.smithyStands ? Levels{{107, 1}} : Levels{});
        ResearchDialog* dialog = open(ResearchDialog::createDialog(c.unit));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(shows("Research Unit", dialog));
        EXPECT_EQ(actions(dialog), c.actions);
        // An empty C string stands for no requirement, so the test looks at its first character.
        EXPECT_EQ(shows("Requires", dialog), *c.requirement != '\0');
        if (*c.requirement != '\0') {
            engine::Label* line = label(c.requirement, dialog);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->textColor(), c.colour);
        } else {
            // Neither another unit's requirement nor the empty level 0 line that the academy shows
            // may turn up here.
            EXPECT_FALSE(shows("Anvil Works level  1", dialog));
            EXPECT_FALSE(shows(" level  0", dialog));
        }
        engine::Label* message = label(kShort, dialog);
        EXPECT_EQ(message != nullptr, c.shortMessage);
        if (message) {
            EXPECT_EQ(message->textColor(), engine::Color(0, 0, 0, 255));
            // Tag 161 is the wood cost. It has to turn red together with the message, so the
            // player sees which resource is short.
            auto* wood = dynamic_cast<engine::Label*>(dialog->findChildByTag(161));
            ASSERT_NE(wood, nullptr);
            EXPECT_EQ(wood->textColor(), kRed);
        }
        dialog->removeFromParent();
    }
}

// Tests the exact limit. The wood price is 75 x 5.6 = 420, so a stock of 420 must be enough and
// 419 must not, although the other three resources would still cover their costs.
TEST_F(ResearchDialogsTest, TheImproveDialogOffersImproveOnlyWhenTheVillageCanPay) {
    researches({researched(301)});  // 420, 224, 308, 5
    struct Case {
        const char* name;
        int stock;
        std::vector<std::string> actions;
        bool shortMessage;
    };
    const Case cases[] = {
        {"enough", 420, {"Improve"}, false},
        {"one wood short", 419, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stock(c.stock);
        ImproveDialog* dialog = open(ImproveDialog::createDialog(301));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(shows("Improve Unit", dialog));
        EXPECT_EQ(actions(dialog), c.actions);
        engine::Label* message = label(kShort, dialog);
        EXPECT_EQ(message != nullptr, c.shortMessage);
        if (message) {
            EXPECT_EQ(message->textColor(), kDark);
        }
        dialog->removeFromParent();
    }
}

// The first tap has to block the second. Unlike the boost and package dialogs, these two switch to
// a waiting message and drop their menu.
TEST_F(ResearchDialogsTest, ResearchAndImproveSendOneRequestEvenOnADoubleTap) {
    standing({{106, 1}});
    researches({researched(302, 2)});
    struct Case {
        const char* caption;
        // A function and not a ready dialog, so each one is opened in its own turn, after `sent`
        // is cleared and with the previous dialog gone.
        std::function<engine::Node*()> open;
        const char* path;
    };
    const Case cases[] = {
        {"Research", [] { return open(ResearchDialog::createDialog(303)); }, "village/research/5/303"},
        {"Improve", [] { return open(ImproveDialog::createDialog(302)); }, "village/improve/5/302"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        sent.clear();
        engine::Node* dialog = c.open();
        ASSERT_NE(dialog, nullptr);
        engine::Node* action = button(c.caption, dialog);
        ASSERT_NE(action, nullptr);
        ASSERT_NE(action->parent(), nullptr);
        EXPECT_EQ(action->parent()->tag(), 150) << "the busy state takes the menu away";
        // Kept before the first tap, which may take the button away. The second tap then goes to
        // the same point on the screen, as a player's would, without touching the node.
        engine::Rect box = action->worldBoundingBox();
        tap(Vec2(box.midX(), box.midY()));
        tap(Vec2(box.midX(), box.midY()));
        frame();
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_EQ(lastPath(), c.path);
        EXPECT_TRUE(actions(dialog).empty());
        EXPECT_TRUE(shows("Wait a Moment...", dialog));
        dialog->removeFromParent();
    }
}

// Follows a row's button from the list to the unit's dialog: the list must be gone, and one dialog
// for the right unit must stand at the same order on the scene.
TEST_F(ResearchDialogsTest, ARowsButtonOpensTheUnitsDialogInTheListsPlace) {
    standing({{107, 3}});
    // Only the first three catalog units are left to research, so that
    // their rows fit the view.
    std::vector<Row> rows;
    for (int unit = 304; unit <= 311; ++unit) rows.push_back(researched(unit));
    // With 301 researched as well, units 302 and 303 are what the academy still lists.
    rows.push_back(researched(301));
    researches(rows);
    engine::Scene& scene = *director().runningScene();

    AcademyDialog* academy = open(AcademyDialog::createDialog());
    ASSERT_EQ(listed(academy->table), (std::vector<int>{302, 303}));
    // The button is picked by tag, because both rows have one with the same picture.
    std::vector<engine::Node*> found =
        findAll([](engine::Node& n) { return inspect(n).type == "MenuItem" && n.tag() == 303; }, academy);
    ASSERT_EQ(found.size(), 1u);
    tap(found[0]);
    frame();
    EXPECT_TRUE(childrenOf<AcademyDialog>(scene).empty());
    auto research = childrenOf<ResearchDialog>(scene);
    ASSERT_EQ(research.size(), 1u);
    EXPECT_EQ(research[0]->unit.ident, 303);
    EXPECT_EQ(research[0]->localZOrder(), 10);
    // Removed so that the smithy opens on a scene without leftovers of the first half.
    research[0]->removeFromParent();

    // Replaces the long list of rows. One unit at level 1 under a smithy at level 3 gives a single
    // button, so the search by picture below can't hit another row.
    researches({researched(301)});
    SmithyDialog* smithy = open(SmithyDialog::createDialog());
    ASSERT_EQ(disclosures(smithy), (std::vector<int>{401}));
    tap(item("btn.png", smithy));
    frame();
    EXPECT_TRUE(childrenOf<SmithyDialog>(scene).empty());
    auto improve = childrenOf<ImproveDialog>(scene);
    ASSERT_EQ(improve.size(), 1u);
    // The button was tagged 401, and the dialog must have been opened for 401 - 100 = 301.
    EXPECT_EQ(improve[0]->unit.ident, 301);
    EXPECT_EQ(improve[0]->localZOrder(), 10);
}

}  // namespace
