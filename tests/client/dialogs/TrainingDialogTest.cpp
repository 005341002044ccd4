/*
 * Drives TrainingDialog and TrainUnitDialog through touches and checks what they show and what
 * they send. The fixture swaps the game's unit catalog for the small one below, and its helpers
 * write stock, researches, armies and batches as JSON rows into the same store the dialogs read. A
 * test fills the store first, then creates a dialog and adds it to the running scene, then drags
 * or taps, and last reads back labels, picture frames and request paths. Search paths, unit
 * catalog and clock shift outlive a single test, so whatever changes them puts them back.
 */
#include "dialogs/TrainingDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/TrainUnitDialog.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "store/ArmyModel.h"
#include "store/ResearchModel.h"
#include "store/UnitModel.h"
#include "support/TempDir.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "ui/MiniDialogLayer.h"

namespace {

using engine::Vec2;

const char* const kShort = "You do not have enough resources!";
const char* const kResearchFirst =
    "You currently don't have units to train here, please research more units from academy fisrt.";

// A small catalog whose figures make the sums easy to follow. The barracks
// (105) trains five units, the horse yard (108) one. The pikeman costs no
// iron.
const char* const kCatalog = R"([
    {"ident": 301, "name": "Pikeman", "from": 105, "wood": 100, "stone": 50, "iron": 0, "crop": 10,
     "time": 300, "attack": 35, "daTroop": 40, "daCavalry": 55, "speed": 6, "booty": 45},
    {"ident": 302, "name": "Warden", "from": 105, "wood": 90, "stone": 70, "iron": 130, "crop": 1, "time": 660},
    {"ident": 303, "name": "Runner", "from": 105, "wood": 110, "stone": 75, "iron": 115, "crop": 1, "time": 600},
    {"ident": 305, "name": "Crossbowman", "from": 105, "wood": 150, "stone": 120, "iron": 160, "crop": 2,
     "time": 900},
    {"ident": 306, "name": "Outrider", "from": 108, "wood": 170, "stone": 150, "iron": 110, "crop": 2,
     "time": 1080},
    {"ident": 311, "name": "Homesteader", "from": 105, "wood": 10, "stone": 10, "iron": 10, "crop": 10,
     "time": 7200}
])";

// Every test starts with Oak holding 5000 of each resource, an empty scene on show and the small
// catalog loaded. Researches, armies and batches are left for each test to insert.
class TrainingDialogTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        VillageTest::SetUp();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before reload() reads it.
        std::ofstream(catalogDir_.file("units.json"), std::ios::trunc) << kCatalog;
        // The temporary folder comes first so that its units.json is found ahead of the game's;
        // the build assets stay behind it for everything else.
        engine::FileUtils::instance().setSearchPaths({catalogDir_.path(), ARDENMARK_BUILD_ASSETS});
        UnitModel::Instance()->reload();
        // Checks that the swap took effect. With another catalog loaded, the sums in the tests
        // below would fail for no visible reason.
        ASSERT_EQ(UnitModel::Instance()->getUnitById(301).name, "Pikeman");
        // With 5000 of each, wood is the limit for a pikeman: 5000 / 100 = 50, so a slide to 40
        // stays in reach.
        stock(5000, 5000, 5000, 5000);
        // open() adds dialogs to the running scene, so there has to be one before a test begins.
        runEmptyScene();
    }

    void TearDown() override {
        // UnitModel is one shared instance, so the usual paths are set again and the catalog read
        // anew; otherwise later tests in the same process would go on with the small catalog.
        engine::FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
        UnitModel::Instance()->reload();
        VillageTest::TearDown();
    }

    // Village 5, Oak, with that stock.
    static void stock(int wood, int stone, int iron, int crop) {
        villages(R"([{"id": 5, "name": "Oak", "wood": )" + std::to_string(wood) + R"(, "stone": )" +
                 std::to_string(stone) + R"(, "iron": )" + std::to_string(iron) + R"(, "crop": )" +
                 std::to_string(crop) + R"(, "stores": 90000, "granaries": 90000}])");
    }

    // A research row of village 5; `end` seconds from now on the server clock.
    static std::string research(int unit, int level, int done, int64_t end = -3600) {
        // Level, ready flag and end are set independently, so a test can build a row such as level
        // 0, not ready, ended five seconds ago. By default the end lies an hour back.
        return R"({"village_id": 5, "unit_id": )" + std::to_string(unit) + R"(, "level": )" +
               std::to_string(level) + R"(, "ready": )" + std::to_string(done) + R"(, "end": ")" +
               GameUtilities::DateTime(engine::Clock::now() + end) + "\"}";
    }
    // Units researched long ago.
    static void researched(const std::vector<int>& types) {
        std::string rows;
        for (int type : types) rows += (rows.empty() ? "" : ", ") + research(type, 1, 1);
        insert("[" + rows + "]", ResearchModel::insertResearches);
    }

    // A training batch of a village ending `seconds` from now.
    static std::string batch(int unit, int count, int64_t seconds, int village = 5) {
        // The end becomes a fixed date when the string is built. Rows in a table of cases
        // therefore move closer to their end while earlier cases run, which is why running batches
        // there have a minute or more left. The start lies far in the past, so the end alone tells
        // a running batch from one that is over.
        return R"({"village_id": )" + std::to_string(village) + R"(, "item": )" + std::to_string(unit) +
               R"(, "type": 2, "count": )" + std::to_string(count) +
               R"(, "position": 0, "start": "2020-01-01 00:00:00", "end": ")" +
               GameUtilities::DateTime(engine::Clock::now() + seconds) + "\"}";
    }
    static void batches(const std::vector<std::string>& rows) {
        std::string list;
        for (const std::string& row : rows) list += (list.empty() ? "" : ", ") + row;
        queue("[" + list + "]");
    }

    // Hands the dialog to the running scene, which owns it from then on, and returns a plain
    // pointer for the test to look through. A null dialog is reported here and returned as null,
    // so callers still assert on the result before using it.
    template <class Dialog>
    static Dialog* open(std::unique_ptr<Dialog> dialog) {
        EXPECT_NE(dialog, nullptr);
        return dialog ? director().runningScene()->addChild(std::move(dialog), 10) : nullptr;
    }
    // The scene held the dialog, so the pointer must not be used after this call. The frame lets
    // the scene settle before the next case opens its own dialog.
    static void close(engine::Node* dialog) {
        dialog->removeFromParent();
        frame();
    }

    // The count, the four costs and the duration as shown.
    static std::vector<std::string> figures(TrainUnitDialog* dialog) {
        std::vector<std::string> texts;
        for (int tag : {TrainUnitDialog::kCountTag, 161, 162, 163, 164, 165}) {
            auto* label = dynamic_cast<engine::Label*>(dialog->findChildByTag(tag));
            texts.push_back(label ? label->text() : "<none>");
        }
        return texts;
    }

    // Drags the thumb, as a finger would, to where the slider shows `value`.
    static void slide(TrainUnitDialog* dialog, int value) {
        // A failed ASSERT returns from this helper alone; the test that called it goes on with its
        // next line.
        ASSERT_NE(dialog->slider, nullptr);
        engine::Rect track = dialog->slider->worldBoundingBox();
        engine::Rect thumb = dialog->slider->thumb()->worldBoundingBox();
        float max = dialog->slider->maximumValue();
        // Aims half a step past the value, since the value is cut to a whole number: for 3 of 50
        // the finger goes to 3.5 / 50 = 0.07 of the track, and a small rounding error cannot turn
        // 3 into 2. The highest value takes the right end, as half a step more would leave the
        // track. That branch also avoids dividing by a maximum of 0.
        float fraction = value >= max ? 1 : (static_cast<float>(value) + 0.5f) / max;
        // Zero goes to the left end itself, and comes after the line above so that it also wins
        // when the maximum is 0.
        if (value == 0) fraction = 0;
        Vec2 from(thumb.midX(), thumb.midY());
        Vec2 to(track.minX() + track.size.width * fraction, from.y);
        dispatcher().touchBegan(from);
        dispatcher().touchMoved(to);
        dispatcher().touchEnded(to);
        ASSERT_EQ(static_cast<int>(dialog->slider->value()), value);
    }

    // The unit pictures offered, left to right.
    static std::vector<std::string> unitButtons(engine::Node* dialog) {
        // Unit pictures are told from other menu items by a frame name that begins with "u3",
        // which fits as long as the catalog's idents start with 3. An item without a frame counts
        // as "" and drops out, so the frames read below are present.
        std::vector<engine::Node*> items = findAll(
            [](engine::Node& n) {
                return inspect(n).type == "MenuItem" && inspect(n).frame.value_or("").rfind("u3", 0) == 0;
            },
            dialog);
        // Sorted by the left edge on screen, so that the tests check the order a player sees and
        // not the order in which the nodes were added.
        std::sort(items.begin(), items.end(), [](engine::Node* a, engine::Node* b) {
            return a->worldBoundingBox().minX() < b->worldBoundingBox().minX();
        });
        std::vector<std::string> frames;
        for (engine::Node* node : items) frames.push_back(*inspect(*node).frame);
        return frames;
    }

    // Every text of a row, in tree order: title, detail, countdown.
    static std::vector<std::string> texts(engine::Node& row) {
        std::vector<std::string> found;
        // The search keeps just the nodes for which the dynamic_cast gives a label, so the
        // static_cast below needs no check of its own.
        for (engine::Node* node :
             findAll([](engine::Node& n) { return dynamic_cast<engine::Label*>(&n); }, &row))
            found.push_back(static_cast<engine::Label*>(node)->text());
        return found;
    }
    // The rows of the queue list, lowest first.
    static std::vector<std::vector<std::string>> rows(TrainingDialog* dialog) {
        std::vector<std::vector<std::string>> found;
        // Without batches to list the dialog has no table; that reads as no rows.
        if (!dialog->table) return found;
        std::vector<engine::Node*> nodes;
        for (const auto& row : dialog->table->container()->children()) nodes.push_back(row.get());
        // The container's children need not be in screen order. Since y grows upwards, ascending y
        // puts the lowest row first.
        std::sort(nodes.begin(), nodes.end(),
                  [](engine::Node* a, engine::Node* b) { return a->position().y < b->position().y; });
        for (engine::Node* row : nodes) found.push_back(texts(*row));
        return found;
    }

    // Lives as long as the fixture, so the folder is there until TearDown has taken it out of the
    // search paths.
    testing_support::TempDir catalogDir_;
};

// Pikeman: 100 wood, 50 stone, no iron, 10 crop, 300 s. A batch takes
// 97/300 of the catalog time per unit, halved (rounded down) by the boost.
TEST_F(TrainingDialogTest, CostsAndDurationFollowTheCountAndTheBoost) {
    struct Case {
        const char* name;
        int64_t boostEnds;  // seconds from now; 0: never bought
        int count;          // slid to; 1 leaves the slider alone
        std::vector<std::string> shown;
    };
    // The boost halves the total, not the time of each unit: three pikemen take 3 x 97 = 291 s,
    // halved to 145, whereas three times the halved 48 would give 144. Forty take 3880 s, shown as
    // 1:04:40.
    const Case cases[] = {
        {"one unit: 97 s", 0, 1, {"1", "100", "50", "0", "10", "0:01:37"}},
        {"three units: 291 s", 0, 3, {"3", "300", "150", "0", "30", "0:04:51"}},
        {"forty units", 0, 40, {"40", "4000", "2000", "0", "400", "1:04:40"}},
        {"boosted, one unit: 48 s", 3600, 1, {"1", "100", "50", "0", "10", "0:00:48"}},
        {"boosted, three units: 145 s", 3600, 3, {"3", "300", "150", "0", "30", "0:02:25"}},
        {"a boost that has run out", -1, 3, {"3", "300", "150", "0", "30", "0:04:51"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero is passed on as it is, for a boost never bought; other values become a moment on
        // the server clock. With -1 the boost ended a second ago and the full time applies.
        game().setTraining(c.boostEnds == 0 ? 0 : engine::Clock::now() + c.boostEnds);
        TrainUnitDialog* dialog = open(TrainUnitDialog::createDialog(301));
        ASSERT_NE(dialog, nullptr);
        // A new dialog already stands at a count of 1 without any drag, so that case checks the
        // figures it opens with.
        if (c.count != 1) slide(dialog, c.count);
        EXPECT_EQ(dialog->count, c.count);
        EXPECT_EQ(figures(dialog), c.shown);
        close(dialog);
    }
}

TEST_F(TrainingDialogTest, TheSliderGoesAsFarAsTheStockPays) {
    struct Case {
        const char* name;
        int wood, stone, iron, crop;
        int most;
    };
    // The scarcest resource decides, rounded down: 149 stone / 50 = 2, 25 crop / 10 = 2, 99 wood /
    // 100 = 0. In the first case a cost of 0 iron must set no limit even with no iron in stock,
    // which leaves 5000 wood / 100 = 50.
    const Case cases[] = {
        {"wood the scarcest; no iron, and none needed", 5000, 5000, 0, 5000, 50},
        {"stone the scarcest, a fraction cut off", 5000, 149, 0, 5000, 2},
        {"crop the scarcest", 5000, 5000, 5000, 25, 2},
        {"not one unit of wood", 99, 5000, 5000, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stock(c.wood, c.stone, c.iron, c.crop);
        TrainUnitDialog* dialog = open(TrainUnitDialog::createDialog(301));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->maxCount, c.most);
        EXPECT_EQ(dialog->slider->maximumValue(), static_cast<float>(c.most));
        // Slider and count differ at the start: the thumb rests at 0 while the order stands at one
        // unit, until the first drag ties them together.
        EXPECT_EQ(dialog->slider->value(), 0.f);
        EXPECT_EQ(dialog->count, 1);
        close(dialog);
    }
}

TEST_F(TrainingDialogTest, AVillageHoldsAtMostThreeSettlersTrainedOrInTraining) {
    struct Case {
        const char* name;
        const char* armies;
        std::vector<std::string> queue;
        int most;
    };
    // The stock would pay for 5000 / 10 = 500, so the cap of three decides. What is left is 3
    // minus those at home minus those in running batches, never below 0: 3 - 1 = 2 in the third
    // case, where the other village's units and batch, the ended batch and the pikemen do not
    // count, and 3 - 4 gives 0.
    const Case cases[] = {
        {"none yet", "[]", {}, 3},
        {"2 at home and 1 in training",
         R"([{"unit_id": 311, "count": 2, "village_id": 5, "from": 5}])",
         {batch(311, 1, 600)},
         0},
        {"1 at home, others elsewhere; a batch ended and another village's",
         R"([{"unit_id": 311, "count": 1, "village_id": 5, "from": 5},
             {"unit_id": 311, "count": 2, "village_id": 6, "from": 5},
             {"unit_id": 301, "count": 9, "village_id": 5, "from": 5}])",
         {batch(311, 2, -10), batch(311, 2, 600, 6), batch(301, 5, 600)},
         2},
        {"more than three at home", R"([{"unit_id": 311, "count": 4, "village_id": 5, "from": 5}])", {}, 0},
        {"two batches in training", "[]", {batch(311, 1, 600), batch(311, 1, 1200)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists have to replace those of the case before. The last case expects room for one
        // with no army at home, straight after a case with four there.
        insert(c.armies, ArmyModel::insertArmies);
        batches(c.queue);
        TrainUnitDialog* dialog = open(TrainUnitDialog::createDialog(311));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->maxCount, c.most);
        EXPECT_EQ(dialog->slider->maximumValue(), static_cast<float>(c.most));
        // At the cap the order is still offered: the server decides.
        EXPECT_EQ(dialog->count, 1);
        EXPECT_NE(button("Train", dialog), nullptr);
        close(dialog);
    }
}

// A cost of many digits (a batch of thousands) is set smaller to keep
// clear of the next icon; a short one keeps its size.
TEST_F(TrainingDialogTest, ACostOfManyDigitsKeepsClearOfTheNextIcon) {
    for (const char* figure : {"300", "1200000", "987654321"}) {
        SCOPED_TRACE(figure);
        auto label = engine::Label::create(figure, ui::kFigureFont, 22);
        UnitInfoDialog::fitFigure(*label);
        // The bounding box includes the label's scale, so this measures the width as drawn; the
        // small allowance covers float rounding. The text is compared as well because a long
        // figure may be shrunk but not shortened.
        EXPECT_LE(label->boundingBox().size.width, UnitInfoDialog::kFigureRoom + 0.01f);
        EXPECT_EQ(label->text(), figure);
    }
    auto shortOne = engine::Label::create("300", ui::kFigureFont, 22);
    UnitInfoDialog::fitFigure(*shortOne);
    EXPECT_EQ(shortOne->scaleX(), 1);
}

TEST_F(TrainingDialogTest, AtZeroTheLastFiguresStayAndTrainIsRefusedBeforeSending) {
    TrainUnitDialog* dialog = open(TrainUnitDialog::createDialog(301));
    ASSERT_NE(dialog, nullptr);
    slide(dialog, 3);
    // The thumb has to leave 0 and come back: an untouched dialog also has its slider at 0, but
    // with a count of 1.
    slide(dialog, 0);
    EXPECT_EQ(dialog->count, 0);
    // The labels still show the three units of the first drag, although the count is now 0.
    EXPECT_EQ(figures(dialog), (std::vector<std::string>{"3", "300", "150", "0", "30", "0:04:51"}));

    tap(button("Train", dialog));
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(button("Train", dialog), nullptr) << "not busy with nothing sent";
    EXPECT_FALSE(shows("Wait a Moment...", dialog));
    // Refused as the server would refuse it, in a box over the dialog.
    engine::Node* notice = director().runningScene()->findChildByTag(MiniDialogLayer::kNoticeTag);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(shows("Choose how many to train.", notice));
    tap(item("close_btn.png", notice));
    EXPECT_EQ(director().runningScene()->findChildByTag(MiniDialogLayer::kNoticeTag), nullptr);

    slide(dialog, 2);
    // Leaving 0 brings the figures back in step: 2 x 97 = 194 s, shown as 0:03:14. The path sent
    // below carries unit, count and village in that order.
    EXPECT_EQ(figures(dialog), (std::vector<std::string>{"2", "200", "100", "0", "20", "0:03:14"}));
    tap(button("Train", dialog));
    EXPECT_EQ(lastPath(), "training/create/301/2/5");
}

TEST_F(TrainingDialogTest, TrainSendsOneOrderEvenWhenTappedTwice) {
    TrainUnitDialog* dialog = open(TrainUnitDialog::createDialog(301));
    ASSERT_NE(dialog, nullptr);
    engine::Node* train = button("Train", dialog);
    ASSERT_NE(train, nullptr);
    // The place is noted before the first tap, because the button is gone afterwards. The later
    // taps hit the same spot, one before the next frame and one after it.
    engine::Rect box = train->worldBoundingBox();
    Vec2 at(box.midX(), box.midY());
    tap(at);
    tap(at);
    frame();
    tap(at);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(lastPath(), "training/create/301/1/5");
    EXPECT_EQ(button("Train", dialog), nullptr);
    EXPECT_EQ(withText("Wait a Moment...", dialog).size(), 1u);
    // One click for three taps: the second and third reach no button at all, rather than being
    // dropped after the press.
    EXPECT_EQ(played("click.mp3"), 1);
    EXPECT_EQ(childrenOf<TrainUnitDialog>(*director().runningScene()).size(), 1u) << "the dialog stays open";
}

TEST_F(TrainingDialogTest, WithoutTheStockForOneUnitThereIsOnlyTheMessage) {
    stock(5000, 5000, 0, 9);  // crop short; no iron needed
    TrainUnitDialog* dialog = open(TrainUnitDialog::createDialog(301));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shows(kShort, dialog));
    EXPECT_EQ(button("Train", dialog), nullptr);
    EXPECT_FALSE(dialog->enoughResources);
    auto* crop = dynamic_cast<engine::Label*>(dialog->findChildByTag(164));
    ASSERT_NE(crop, nullptr);
    // 9 crop against a cost of 10 turns that figure red. Iron stands at 0 as well, but its cost is
    // 0, so it keeps the normal colour.
    EXPECT_EQ(crop->textColor(), engine::Color(200, 0, 0, 255));
    auto* iron = dynamic_cast<engine::Label*>(dialog->findChildByTag(163));
    ASSERT_NE(iron, nullptr);
    EXPECT_EQ(iron->textColor(), engine::Color(46, 21, 7, 250)) << "a cost of 0 is paid by no stock";
}

TEST_F(TrainingDialogTest, ABuildingWithoutTrainableUnitsAsksForResearch) {
    struct Case {
        const char* name;
        std::string researches;
    };
    const Case cases[] = {
        {"nothing researched", "[]"},
        {"only another building's unit", "[" + research(306, 1, 1) + "]"},
        {"a research still running", "[" + research(301, 0, 0, 600) + "]"},
    };
    // A pikeman batch of this very building is running. Without a trainable unit the dialog still
    // shows no list and leaves its queue empty, so the hint stands alone.
    batches({batch(301, 1, 600)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        insert(c.researches, ResearchModel::insertResearches);
        TrainingDialog* dialog = open(TrainingDialog::createDialog(105));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->units.empty());
        engine::Label* hint = label(kResearchFirst, dialog);
        ASSERT_NE(hint, nullptr);
        // It wraps within the frame, as far from its right edge as from its left.
        const float frameLeft = ui::DialogFrame::visible().L;
        const engine::Rect box = hint->worldBoundingBox();
        // The left margin is taken as the least allowed on the right: a text that starts 30 inside
        // the frame must end at least 30 before its right edge.
        EXPECT_LE(box.maxX(), frameLeft + ui::DialogFrame::kWidth - (box.minX() - frameLeft));
        EXPECT_TRUE(withFrame("SquareButton.png", dialog).empty());
        EXPECT_TRUE(unitButtons(dialog).empty());
        EXPECT_EQ(dialog->table, nullptr);
        EXPECT_TRUE(dialog->queue.empty());
        close(dialog);
    }
}

TEST_F(TrainingDialogTest, TheBuildingOffersItsResearchedUnitsByType) {
    // The rows go in out of order, so the ascending buttons below show that the dialog sorts them.
    // A unit counts as trainable once it has a level or its first research has run out: 303 at
    // level 2 is in, 302 at level 0 with ten minutes to go is not.
    insert("[" + research(311, 0, 0, -5) +        // done by the clock, not yet downloaded
               ", " + research(303, 2, 0, 600) +  // an improvement running: trainable
               ", " + research(306, 1, 1) +       // the horse yard's
               ", " + research(302, 0, 0, 600) +  // still being researched
               ", " + research(301, 1, 1) + "]",
           ResearchModel::insertResearches);
    TrainingDialog* dialog = open(TrainingDialog::createDialog(105));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(unitButtons(dialog), (std::vector<std::string>{"u301s.png", "u303s.png", "u311s.png"}));
    EXPECT_EQ(withFrame("add.png", dialog).size(), 3u);
    EXPECT_FALSE(shows(kResearchFirst, dialog));
    EXPECT_EQ(dialog->table, nullptr) << "no batches, no list";
}

TEST_F(TrainingDialogTest, NoMoreUnitButtonsThanFitInTheFrame) {
    researched({301, 302, 303, 305, 311});
    TrainingDialog* dialog = open(TrainingDialog::createDialog(105));
    ASSERT_NE(dialog, nullptr);
    // All five units are kept in the dialog's list; the limit applies to the buttons, and the last
    // type, 311, gets none.
    EXPECT_EQ(dialog->units.size(), 5u);
    EXPECT_EQ(unitButtons(dialog),
              (std::vector<std::string>{"u301s.png", "u302s.png", "u303s.png", "u305s.png"}));
    const float right = director().visibleSize().width / 2 + 260;
    for (engine::Node* square : withFrame("SquareButton.png", dialog))
        EXPECT_LE(square->worldBoundingBox().maxX(), right);
}

TEST_F(TrainingDialogTest, FiveRunningBatchesStopNewOrders) {
    struct Case {
        const char* name;
        std::vector<std::string> queue;
        bool open;
    };
    // The limit of five counts running batches of this building, whatever their unit. The second
    // and third cases also hold five rows, but one of them belongs elsewhere or is over, so orders
    // stay open.
    const Case cases[] = {
        {"four batches",
         {batch(301, 1, 60), batch(301, 1, 120), batch(311, 1, 180), batch(301, 1, 240)},
         true},
        {"four here and one in the horse yard",
         {batch(301, 1, 60), batch(301, 1, 120), batch(311, 1, 180), batch(301, 1, 240), batch(306, 1, 60)},
         true},
        {"four here and one ended",
         {batch(301, 1, 60), batch(301, 1, 120), batch(311, 1, 180), batch(301, 1, 240), batch(301, 1, -60)},
         true},
        {"five batches",
         {batch(301, 1, 60), batch(301, 1, 120), batch(311, 1, 180), batch(301, 1, 240), batch(301, 1, 300)},
         false},
    };
    researched({301, 311});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        batches(c.queue);
        TrainingDialog* dialog = open(TrainingDialog::createDialog(105));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(unitButtons(dialog), (std::vector<std::string>{"u301s.png", "u311s.png"}));
        // When the queue is full the unit pictures stay, but lose their add marks, and a tap on
        // one leaves the list where it is.
        EXPECT_EQ(withFrame("add.png", dialog).size(), c.open ? 2u : 0u);
        tap(item("u311s.png", dialog));
        frame();
        engine::Scene& scene = *director().runningScene();
        EXPECT_EQ(childrenOf<TrainUnitDialog>(scene).size(), c.open ? 1u : 0u);
        EXPECT_EQ(childrenOf<TrainingDialog>(scene).size(), c.open ? 0u : 1u);
        // The dialog opened above may be gone by now, replaced by the one the tap opened, so the
        // layers still in the scene are looked up afresh.
        for (auto* child : childrenOf<DialogLayer>(scene)) close(child);
    }
}

TEST_F(TrainingDialogTest, EachBatchCountsDownInItsRowAndLosesItsCountdownWhenDone) {
    researched({301, 303});
    using Rows = std::vector<std::vector<std::string>>;
    // The whole run within one second of the device clock, so that no
    // countdown is a second off.
    std::vector<Rows> seen = inOneSecond([&](int64_t) {
        // Dialogs of an earlier run are cleared first, so the whole block can be run again from
        // the start.
        for (auto* child : childrenOf<DialogLayer>(*director().runningScene())) close(child);
        frame();
        // Built inside the run, so that the ends are counted from the same second in which the
        // rows are read.
        batches({batch(301, 7, 5), batch(306, 1, 600), batch(303, 2, 3600), batch(301, 1, 3600),
                 batch(303, 4, -5)});
        TrainingDialog* dialog = open(TrainingDialog::createDialog(105));
        std::vector<Rows> steps;
        // An early return leaves fewer than four steps, which the size check after the run reports
        // before anything is indexed.
        if (!dialog || !dialog->table) return steps;
        EXPECT_EQ(dialog->queue.size(), 3u) << "neither the horse yard's batch nor the one ended";
        // Each shift is counted from the real time and not from the shift before: at 6 the
        // hour-long batches show 3600 - 6 s, or 0:59:54. The five-second batch is seen twice
        // before its end and twice after it.
        for (int64_t shift : {0, 1, 6, 7}) {
            engine::Clock::setShift(shift);
            frame();
            steps.push_back(rows(dialog));
        }
        // The clock is shared, so the shift goes back to 0 before other code reads the time.
        engine::Clock::setShift(0);
        return steps;
    });
    ASSERT_EQ(seen.size(), 4u);
    // The first batch is the lowest row.
    EXPECT_EQ(seen[0],
              (Rows{{"Pikeman", "7", "0:00:05"}, {"Runner", "2", "1:00:00"}, {"Pikeman", "1", "1:00:00"}}));
    EXPECT_EQ(seen[1],
              (Rows{{"Pikeman", "7", "0:00:04"}, {"Runner", "2", "0:59:59"}, {"Pikeman", "1", "0:59:59"}}));
    // Two batches that end together each keep their own countdown.
    EXPECT_EQ(seen[2], (Rows{{"Pikeman", "7"}, {"Runner", "2", "0:59:54"}, {"Pikeman", "1", "0:59:54"}}));
    // The finished batch keeps its row, title and count while the dialog stays open, and its
    // countdown does not return on a later frame.
    EXPECT_EQ(seen[3][0], (std::vector<std::string>{"Pikeman", "7"}));
}

TEST_F(TrainingDialogTest, AUnitOpensItsTrainingInThePlaceOfTheList) {
    researched({301, 303});
    batches({batch(301, 2, 600)});
    TrainingDialog* training = open(TrainingDialog::createDialog(105));
    ASSERT_NE(training, nullptr);
    tap(item("u303s.png", training));
    // The list is looked for after a frame has passed; from the tap on, the pointer to it is not
    // used again.
    frame();
    engine::Scene& scene = *director().runningScene();
    EXPECT_TRUE(childrenOf<TrainingDialog>(scene).empty());
    std::vector<TrainUnitDialog*> opened = childrenOf<TrainUnitDialog>(scene);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->unit.ident, 303);
    // The same order that open() gave the list, so the new dialog takes its layer in the scene as
    // well.
    EXPECT_EQ(opened[0]->localZOrder(), 10);
    EXPECT_TRUE(shows("Runner", opened[0]));

    // Straight away, Train orders one unit.
    tap(button("Train", opened[0]));
    EXPECT_EQ(lastPath(), "training/create/303/1/5");
}

}  // namespace
