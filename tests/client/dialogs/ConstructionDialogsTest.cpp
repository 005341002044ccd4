/*
 * Fills a village's store with stock, buildings and running jobs, opens the dialogs that list,
 * build and upgrade buildings on an empty scene, and reads back what they show. State is set
 * before a dialog is opened, and a test that changes it opens a new dialog. Results are read from
 * the node tree by text, colour, frame or exact position, so a change of layout or wording can
 * break these tests without any change in the rules. Taps on the buttons are checked through the
 * path of the request they send.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/scenes/VillageFixture.h"
#include "dialogs/BuildingDialog.h"
#include "dialogs/NewBuildingsDialog.h"
#include "dialogs/UpgradeBuildingDialog.h"
#include "engine/Scene.h"

namespace {

using engine::Vec2;

// messages() looks for these three texts and no others, so a different message in a dialog would
// not show up in its result.
const char* const kWorkers = "The workers are already at work";
const char* const kShort = "You do not have enough resources!";
const char* const kTopped = "This building is fully upgraded.";
// In the build dialog a requirement that is met and a cost that can be paid are dark, and what is
// missing is red. The list of new buildings uses green for a met requirement instead.
const engine::Color kDark(46, 21, 7, 250);
const engine::Color kRed(200, 0, 0, 255);

class ConstructionDialogsTest : public testing_support::VillageTest {
  protected:
    // The empty scene must be running before a test opens anything, because open() adds the dialog
    // to the director's running scene.
    void SetUp() override {
        VillageTest::SetUp();
        runEmptyScene();
    }

    // Village 5 with the same stock of every resource.
    static void stock(int amount) {
        // The number is pasted into the JSON for all four resources. The capacities are fixed at
        // 90000, which is also the largest stock passed in here, so the stock stays within them.
        std::string a = std::to_string(amount);
        villages(R"([{"id": 5, "name": "Oak", "wood": )" + a + R"(, "stone": )" + a + R"(, "iron": )" + a +
                 R"(, "crop": )" + a + R"(, "stores": 90000, "granaries": 90000}])");
    }

    // The scene takes ownership of the dialog. The pointer returned is only borrowed and must not
    // be used once the dialog has been removed and destroyed.
    template <class Dialog>
    static Dialog* open(std::unique_ptr<Dialog> dialog) {
        // An ASSERT cannot be used in a function that returns a value, so a failed creation is
        // recorded here and null goes back to the caller.
        EXPECT_NE(dialog, nullptr);
        return dialog ? director().runningScene()->addChild(std::move(dialog), 10) : nullptr;
    }

    // Keeps the order of the list, so comparing the result checks the order of the offers as well
    // as which types are in it.
    static std::vector<int> types(const std::vector<Building>& list) {
        std::vector<int> found;
        for (const Building& b : list) found.push_back(b.ident);
        return found;
    }

    // The texts of the dialog's messages that these dialogs may show.
    static std::vector<std::string> messages(engine::Node* dialog) {
        std::vector<std::string> found;
        // The result follows the order of this array and not the place on screen, and holds each
        // text at most once. Expected lists must name them in the same order.
        for (const char* text : {kWorkers, kShort, kTopped}) {
            if (shows(text, dialog)) found.push_back(text);
        }
        return found;
    }

    // The four costs as shown, and the construction time.
    static std::vector<std::string> figures(engine::Node* dialog) {
        // The x position comes first in the pair, so sorting puts the costs in order from left to
        // right, whatever order the nodes were added in.
        std::vector<std::pair<float, std::string>> costs;
        for (engine::Node* node : findAll(
                 [](engine::Node& n) {
                     // Costs are known by font, size and place: y must be exactly 512 and x above
                     // 164. Whole numbers of this size are exact in a float, so comparing with ==
                     // works.
                     auto* l = dynamic_cast<engine::Label*>(&n);
                     // The description starts at the same height, further left.
                     return l && l->fontFile() == "fonts/Helvetica.ttf" && l->fontSize() == 22 &&
                            l->position().y == 512 + 300 - 300 && l->position().x > 384 - 260 + 40;
                 },
                 dialog))
            costs.push_back({node->position().x, static_cast<engine::Label*>(node)->text()});
        std::sort(costs.begin(), costs.end());
        std::vector<std::string> texts;
        for (auto& [x, text] : costs) texts.push_back(text);
        for (engine::Node* node : findAll(
                 [](engine::Node& n) {
                     // The time has one fixed place, x 364 and y 472, and is added after the
                     // sorted costs, which makes it the last entry.
                     auto* l = dynamic_cast<engine::Label*>(&n);
                     return l && l->position() == Vec2(384 - 20, 512 + 300 - 340);
                 },
                 dialog))
            texts.push_back(static_cast<engine::Label*>(node)->text());
        return texts;
    }
};

// Nothing is in stock here, so the offers cannot depend on what the village can pay.
TEST_F(ConstructionDialogsTest, TheListOffersFieldsAlwaysAndCentreTypesOnceExceptFullStoresAndGranaries) {
    stock(0);
    struct Case {
        const char* name;
        int side;
        const char* standing;
        std::vector<int> offered;
    };
    // The hall (101) disappears once it stands, and so does the store (102) at 19, while 103 at 20
    // is offered again. In the last case one store at 20 is enough although another stands at 4,
    // and 110 stays hidden at 20 because only 102 and 103 have this exception.
    const Case cases[] = {
        {"outer ring with fields",
         0,
         R"([{"id": 1, "type": 201, "side": 0, "level": 5, "position": 1, "village_id": 5},
             {"id": 2, "type": 201, "side": 0, "level": 3, "position": 2, "village_id": 5}])",
         {201, 202, 203, 204}},
        {"empty centre", 1, "[]", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 116, 117, 121}},
        {"centre with a hall and a store at 19",
         1,
         R"([{"id": 1, "type": 101, "side": 1, "level": 1, "position": 1, "village_id": 5},
             {"id": 2, "type": 102, "side": 1, "level": 19, "position": 2, "village_id": 5},
             {"id": 3, "type": 103, "side": 1, "level": 20, "position": 3, "village_id": 5}])",
         {103, 104, 105, 106, 107, 108, 109, 110, 116, 117, 121}},
        {"centre with a store at 20 and another one",
         1,
         R"([{"id": 2, "type": 102, "side": 1, "level": 20, "position": 2, "village_id": 5},
             {"id": 4, "type": 102, "side": 1, "level": 4, "position": 4, "village_id": 5},
             {"id": 5, "type": 110, "side": 1, "level": 20, "position": 5, "village_id": 5}])",
         {101, 102, 103, 104, 105, 106, 107, 108, 109, 116, 117, 121}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildings(c.standing);
        EXPECT_EQ(types(NewBuildingsDialog::offeredBuildings(5, c.side)), c.offered);
    }
}

// Follows one choice through the list: the colours of the requirements, the tap on a type's
// button, and the building dialog that takes the list's place.
TEST_F(ConstructionDialogsTest, TheListShowsRequirementsInColourAndOpensTheChosenType) {
    stock(0);
    buildings(R"([{"id": 1, "type": 101, "side": 1, "level": 1, "position": 1, "village_id": 5}])");
    // The first argument is the position and the second the side, as the Build checked at the end
    // shows with position 3 and inner 1.
    NewBuildingsDialog* list = open(NewBuildingsDialog::createDialog(3, 1));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(shows("Building", list));
    EXPECT_FALSE(shows("Moot Hall", list));  // standing already

    engine::Label* store = label("Store Barn", list);
    engine::Label* yard = label("Muster Yard", list);
    ASSERT_TRUE(store && yard);
    // Heights grow upwards, so the larger minY belongs to the row nearer the top.
    EXPECT_GT(store->worldBoundingBox().minY(), yard->worldBoundingBox().minY());  // first type on top
    engine::Label* met = label("Requires: Moot Hall level  1", list);
    engine::Label* unmet = label("Requires: Drill Ground level  3", list);
    ASSERT_TRUE(met && unmet);
    EXPECT_EQ(met->textColor(), engine::Color(0, 200, 0, 255));
    EXPECT_EQ(unmet->textColor(), kRed);

    // The button that opens a type carries that type as its tag, so 104 picks out the muster
    // yard's row. Exactly one must match before it is tapped.
    std::vector<engine::Node*> disclosures = findAll(
        [](engine::Node& n) {
            return inspect(n).type == "MenuItem" && inspect(n).frame == "btn.png" && n.tag() == 104;
        },
        list);
    ASSERT_EQ(disclosures.size(), 1u);
    tap(disclosures[0]);
    EXPECT_EQ(played("click.mp3"), 1);
    engine::Scene& scene = *director().runningScene();
    EXPECT_TRUE(childrenOf<NewBuildingsDialog>(scene).empty());
    auto details = childrenOf<BuildingDialog>(scene);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0]->localZOrder(), 10);
    const Build& build = details[0]->build();
    // Ident and level are 0 because nothing stands there yet. The type comes from the button's
    // tag, the side and position from the list.
    EXPECT_EQ((std::vector<int>{build.ident, build.building, build.village, build.level, build.inner,
                                build.position}),
              (std::vector<int>{0, 104, 5, 0, 1, 3}));
}

// Build appears only if fewer than two jobs run on the same side, the stock covers the price and
// the required building stands. Each case after the first changes one or two of these.
TEST_F(ConstructionDialogsTest, TheBuildDialogOffersBuildOnlyWithWorkersResourcesAndTheRequirement) {
    const char* hall = R"({"id": 1, "type": 101, "side": 1, "level": 1, "position": 1, "village_id": 5})";
    struct Case {
        const char* name;
        int stock;
        bool hallStands;
        std::vector<std::string> jobs;
        std::vector<std::string> actions;
        std::vector<std::string> messages;
    };
    // The arguments of job() are side, position and seconds left, so -1 is a job that is over and
    // no longer occupies a worker. With both stock and workers lacking, only the workers are
    // reported. A missing requirement gives no message at all, just its red line.
    const Case cases[] = {
        {"everything there", 1000, true, {}, {"Build"}, {}},
        {"one job running", 1000, true, {job(1, 4, 600)}, {"Build"}, {}},
        {"two jobs running", 1000, true, {job(1, 4, 600), job(1, 5, 600)}, {}, {kWorkers}},
        {"two jobs on the other side", 1000, true, {job(0, 4, 600), job(0, 5, 600)}, {"Build"}, {}},
        {"two jobs, one of them over", 1000, true, {job(1, 4, 600), job(1, 5, -1)}, {"Build"}, {}},
        {"requirement missing", 1000, false, {}, {}, {}},
        {"resources short", 10, true, {}, {}, {kShort}},
        {"resources short and no workers", 10, true, {job(1, 4, 600), job(1, 5, 600)}, {}, {kWorkers}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stock(c.stock);
        buildings(c.hallStands ? std::string("[") + hall + "]" : "[]");
        std::string list = "[";
        // A comma goes in front of each job but the first: the text is longer than its opening
        // bracket once one job has been added. No jobs give "[]".
        for (const std::string& j : c.jobs) list += (list.size() > 1 ? "," : "") + j;
        queue(list + "]");
        BuildingDialog* dialog = open(BuildingDialog::createDialog(Build{0, 104, 5, 0, 1, 3}));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(actions(dialog), c.actions);
        EXPECT_EQ(messages(dialog), c.messages);
        engine::Label* requirement = label("Moot Hall level  1", dialog);
        ASSERT_NE(requirement, nullptr);
        // The requirement is listed whether it is met or not, and its colour alone tells the two
        // apart.
        EXPECT_EQ(requirement->textColor(), c.hallStands ? kDark : kRed);
        EXPECT_TRUE(shows("Required", dialog));
        dialog->removeFromParent();
    }
}

// Checks the price of a first level, then sends the order. The first stock falls short in wood
// only, 100 against 185, so one cost must be red while the stone, 900 against 150, stays dark.
TEST_F(ConstructionDialogsTest, TheBuildDialogShowsCatalogCostsAndTheShortenedTimeAndSendsTheOrder) {
    villages(R"([{"id": 5, "name": "Oak", "wood": 100, "stone": 900, "iron": 900, "crop": 900}])");
    buildings(R"([{"id": 1, "type": 104, "side": 1, "level": 10, "position": 1, "village_id": 5}])");
    // Drill Ground: 185, 150, 210, 95 and 1500 s; a level-10 muster yard
    // makes that ((100 - 30) * 1500 / 100) / 3 = 350 s.
    BuildingDialog* dialog = open(BuildingDialog::createDialog(Build{0, 105, 5, 0, 1, 3}));
    EXPECT_EQ(figures(dialog), (std::vector<std::string>{"185", "150", "210", "95", "0:05:50"}));
    EXPECT_EQ(label("185", dialog)->textColor(), kRed);
    EXPECT_EQ(label("150", dialog)->textColor(), kDark);
    EXPECT_TRUE(shows("Drill Ground", dialog));
    EXPECT_FALSE(withFrame("b105@2x.png", dialog).empty());

    // 1000 of each covers the dearest cost, 210. The dialog is opened again so that it is built
    // from the new stock.
    stock(1000);
    dialog->removeFromParent();
    dialog = open(BuildingDialog::createDialog(Build{0, 105, 5, 0, 1, 3}));
    sent.clear();
    tap(button("Build", dialog));
    // The path holds the village, the side, the position and the type, in that order.
    EXPECT_EQ(lastPath(), "building/create/5/1/3/105");
    // Once the order is sent the buttons give way to the waiting text, so a second tap cannot send
    // it twice.
    EXPECT_TRUE(actions(dialog) == std::vector<std::string>{});
    EXPECT_TRUE(shows("Wait a Moment...", dialog));
}

// The stock was cast from the store's float to int, which past the int
// range gave -2147483648: a village with 10^15 of everything could afford
// nothing, and every cost showed red.
TEST_F(ConstructionDialogsTest, AStockPastTheIntRangePaysEveryPrice) {
    // The hall meets the muster yard's requirement, and the store at level 2 is the building that
    // the upgrade dialog opens for.
    buildings(R"([{"id": 1, "type": 101, "side": 1, "level": 1, "position": 1, "village_id": 5},
                  {"id": 2, "type": 102, "side": 1, "level": 2, "position": 2, "village_id": 5}])");
    // The stock is kept as text so that it reaches the JSON as written. An int ends at 2147483647
    // and a float near 3.4 x 10^38, so the cases pass the first limit twice and then both.
    const struct {
        const char* note;
        const char* stock;
    } cases[] = {
        {"10^15 of a damaged world", "1e15"},
        {"3 * 10^9, past 32 bits only", "3000000000"},
        {"1e300, past what the store's float holds", "1e300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        const std::string s = c.stock;
        villages(R"([{"id": 5, "name": "Oak", "wood": )" + s + R"(, "stone": )" + s + R"(, "iron": )" + s +
                 R"(, "crop": )" + s + "}]");
        BuildingDialog* build = open(BuildingDialog::createDialog(Build{0, 104, 5, 0, 1, 3}));
        ASSERT_NE(build, nullptr);
        EXPECT_EQ(actions(build), std::vector<std::string>{"Build"});
        EXPECT_EQ(label("120", build)->textColor(), kDark);  // the muster yard's wood
        build->removeFromParent();
        UpgradeBuildingDialog* upgrade = open(UpgradeBuildingDialog::createDialog(Build{2, 102, 5, 2, 1, 2}));
        ASSERT_NE(upgrade, nullptr);
        EXPECT_EQ(actions(upgrade), (std::vector<std::string>{"Upgrade", "Sell"}));
        upgrade->removeFromParent();
        frame();
    }
}

// The level and position that decide come from the Build given to the dialog. It stands at
// position 6, which is why a job there counts as its own upgrade and a job at 7 does not.
TEST_F(ConstructionDialogsTest, TheUpgradeDialogDecidesByLevelResourcesAndWorkers) {
    struct Case {
        const char* name;
        int level;
        int stock;
        std::vector<std::string> jobs;
        std::vector<std::string> actions;
        std::vector<std::string> messages;
    };
    // Level 20 is the top, and level 19 with its own upgrade running already counts as full. Such
    // a building cannot be sold here either. The price grows 1.4 times per level, so at level 19
    // the wood alone, 90 at first, passes 50000, and that case needs the stock of 90000.
    const Case cases[] = {
        {"free to upgrade", 5, 9000, {}, {"Upgrade", "Sell"}, {}},
        {"fully upgraded", 20, 9000, {}, {}, {kTopped}},
        {"level 19 with its last upgrade queued", 19, 9000, {job(1, 6, 600)}, {}, {kTopped}},
        {"level 19 with another slot queued", 19, 90000, {job(1, 7, 600)}, {"Upgrade", "Sell"}, {}},
        {"resources short", 5, 10, {}, {}, {kShort}},
        {"resources short and no workers", 5, 10, {job(1, 7, 600), job(1, 8, 600)}, {}, {kWorkers}},
        {"no workers", 5, 9000, {job(1, 7, 600), job(1, 8, 600)}, {}, {kWorkers}},
        {"the other side busy", 5, 9000, {job(0, 7, 600), job(0, 8, 600)}, {"Upgrade", "Sell"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stock(c.stock);
        std::string list = "[";
        for (const std::string& j : c.jobs) list += (list.size() > 1 ? "," : "") + j;
        queue(list + "]");
        UpgradeBuildingDialog* dialog =
            open(UpgradeBuildingDialog::createDialog(Build{9, 101, 5, c.level, 1, 6}));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(shows("Upgrade Building", dialog));
        EXPECT_EQ(actions(dialog), c.actions);
        EXPECT_EQ(messages(dialog), c.messages);
        dialog->removeFromParent();
    }
}

// Compares the figures at two levels, with and without a muster yard, then sends one upgrade and
// one sale.
TEST_F(ConstructionDialogsTest, TheUpgradeDialogPricesTheNextLevelAndSendsUpgradeOrSell) {
    stock(9000);
    struct Case {
        int level;
        int musterYard;  // its level; 0 for none
        std::vector<std::string> figures;
    };
    // Moot Hall: 90, 75, 50, 30 and 720 s, times 1.4 per level in double
    // precision, truncated at every step as the server does: 90 x 1.4 falls
    // a hair short of 126 and so gives 125, then 175; 720 gives 1007, then
    // 1409, a third of which (no muster yard) is 469 s. A level-10 muster
    // yard makes that ((100 - 30) * 1409 / 100) / 3 = 328 s.
    const Case cases[] = {
        {0, 0, {"90", "75", "50", "30", "0:04:00"}},
        {2, 0, {"175", "147", "98", "58", "0:07:49"}},
        {2, 10, {"175", "147", "98", "58", "0:05:28"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.musterYard);
        SCOPED_TRACE(c.level);
        buildings(c.musterYard == 0 ? "[]"
                                    : R"([{"id": 2, "type": 104, "side": 1, "position": 2, "village_id": 5,
                                           "level": )" +
                                          std::to_string(c.musterYard) + "}]");
        UpgradeBuildingDialog* dialog =
            open(UpgradeBuildingDialog::createDialog(Build{9, 101, 5, c.level, 1, 6}));
        // At level 0 no factor applies and 720 s become a third, 240 s or 0:04:00. At level 2 the
        // crop goes from 30 to 42, then to 58.8, which is cut to 58.
        EXPECT_EQ(figures(dialog), c.figures);
        dialog->removeFromParent();
    }

    // The muster yard of the last case still stands and the stock of 9000 covers the price, so the
    // button is there. The order names the building by its ident alone, 9.
    UpgradeBuildingDialog* dialog = open(UpgradeBuildingDialog::createDialog(Build{9, 101, 5, 2, 1, 6}));
    tap(button("Upgrade", dialog));
    EXPECT_EQ(lastPath(), "building/upgrade/9");
    EXPECT_TRUE(shows("Wait a Moment...", dialog));
    dialog->removeFromParent();
    // The first dialog was left waiting for its answer, so the sale needs a new one. A single tap
    // on Sell sends the request, with no question in between.
    dialog = open(UpgradeBuildingDialog::createDialog(Build{9, 101, 5, 2, 1, 6}));
    tap(button("Sell", dialog));
    EXPECT_EQ(lastPath(), "building/sell/9");
}

}  // namespace
