/*
 * Checks the village screens from the outside: a test puts JSON villages, buildings or jobs into
 * the store through the fixture, builds a screen with show, taps it, and reads back tags, picture
 * names, label texts, sounds and sent requests. The store is filled before show in the tests that
 * want a populated screen, while answer delivers data to one that is already up. A call to frame
 * lets a pending scene change or dialog removal take effect, so checks on the new screen come
 * after it. Side 0 belongs to show(1) and side 1 to show(2), so a building on the other side has
 * no picture.
 */
#include "scenes/MasterScene.h"

#include <gtest/gtest.h>

#include "client/scenes/VillageFixture.h"
#include "dialogs/NewBuildingsDialog.h"
#include "dialogs/UpgradeBuildingDialog.h"
#include "engine/Menu.h"
#include "engine/ProgressBar.h"
#include "scenes/CenterScene.h"
#include "scenes/FieldsScene.h"
#include "scenes/MenuLayer.h"
#include "ui/MiniDialogLayer.h"

namespace {

using engine::Vec2;

class MasterSceneTest : public testing_support::VillageTest {
  protected:
    // The pictures of the flyer menu's items, left to right.
    static std::vector<std::string> flyerFrames(MasterScene& layer) {
        std::vector<std::string> frames;
        // A screen without the menu yields an empty list, so a missing menu appears as a failed
        // comparison with the expected names and not as a crash.
        engine::Node* menu = layer.findChildByTag(151);
        if (!menu) return frames;
        // An item without a picture is kept as "?", so the items after it hold their places in the
        // comparison.
        for (const auto& item : menu->children()) frames.push_back(inspect(*item).frame.value_or("?"));
        return frames;
    }
};

// A village's name of the longest the server takes stays between the
// options button and the icons at the right of the top bar.
TEST_F(MasterSceneTest, ALongVillageNameStaysBetweenTheTopBarsButtons) {
    // W is among the widest letters, so fifty of them test the width as well as the length of the
    // name.
    const std::string name(50, 'W');
    // The second village is needed only to bring up the arrows, whose edges are the limits
    // measured below.
    villages(R"([{"id": 5, "name": ")" + name + R"(", "stores": 1000, "granaries": 1000},
                 {"id": 6, "name": "Ash", "stores": 1000, "granaries": 1000}])");
    game().setVillages(VillageModel::getVillages());
    game().setVillageId(5);
    MasterScene* layer = show(1);
    ASSERT_NE(layer, nullptr);
    engine::Label* label = nullptr;
    // The whole text must match, so a name cut short on screen would leave the label null and stop
    // the test at the assertion.
    for (engine::Node* node : findAll([&name](engine::Node& n) {
             auto* l = dynamic_cast<engine::Label*>(&n);
             return l && l->text() == name;
         }))
        label = static_cast<engine::Label*>(node);
    ASSERT_NE(label, nullptr);
    // World boxes put the label and the arrows in one coordinate space even if their parents
    // differ. Edges that just touch still pass.
    engine::Rect box = label->worldBoundingBox();
    // Clear of the village arrows, which show with two villages.
    engine::Node* back = item("btn_back.png");
    engine::Node* forward = item("btn_next.png");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    EXPECT_GE(box.minX(), back->worldBoundingBox().maxX());
    EXPECT_LE(box.maxX(), forward->worldBoundingBox().minX());
}

// slotAt is static and needs no screen, so the cases call it directly with points. It answers 0
// where nothing is hit.
TEST_F(MasterSceneTest, HitTestPicksTheHigherSlotWhereAreasOverlapAndTheStripOnlyWhereNoSquareIs) {
    struct Case {
        Vec2 point;
        int slot;
    };
    // The first three points give slot 1 as a square of 90 points, from (100, 728) to (190, 818),
    // with its borders included. Where squares overlap the higher number wins, but the strip is an
    // exception: (150, 375) lies in both 17 and 21 and gives 17, so the strip must be tried after
    // the squares.
    const Case cases[] = {
        {{145, 773}, 1},     // the middle of slot 1
        {{100, 728}, 1},     // its corner: borders count
        {{190, 818}, 1},     // the opposite corner
        {{120, 635.5f}, 9},  // slots 5 and 9 overlap by a point
        {{260, 550}, 14},    // slots 10 and 14 overlap
        {{150, 375}, 17},    // slot 17 lies over the front strip
        {{10, 300}, 21},     // the strip where no square is
        {{700, 375}, 21},    // right of the bottom row
        {{45, 700}, 0},      // left of slot 5
        {{384, 900}, 0},     // above the slots
        {{384, 237}, 0},     // just below the strip
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MasterScene::slotAt(c.point), c.slot) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(MasterSceneTest, SlotTapsOpenTheConstructionListOrTheUpgradeDialog) {
    oneVillage();
    // Only slot 1 is built on, so slot 2 of the same side serves as the empty one.
    buildings(R"([{"id": 1, "type": 201, "side": 0, "level": 2, "position": 1, "village_id": 5}])");
    MasterScene* layer = show(1);
    ASSERT_NE(layer, nullptr);

    tapSlot(2);
    auto lists = childrenOf<NewBuildingsDialog>(*layer);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->localZOrder(), 10);
    EXPECT_EQ(played("clank.mp3"), 1);
    // The list is closed before the next tap, so that it does not stay open over the village while
    // slot 1 is tried.
    lists[0]->closeDialog(nullptr);

    tapSlot(1);
    auto upgrades = childrenOf<UpgradeBuildingDialog>(*layer);
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0]->build().ident, 1);
    EXPECT_EQ(upgrades[0]->localZOrder(), 10);
    // The layer keeps the tapped building as well as handing it to the dialog, and both must point
    // to the same one.
    EXPECT_EQ(layer->selectedBuild().position, 1);
}

TEST_F(MasterSceneTest, ATapOutsideEverySlotIsConsumedWithoutEffect) {
    oneVillage();
    MasterScene* layer = show(1);
    // slotAt gives 0 for the point tapped below. Comparing the number of children catches a dialog
    // or a menu of whatever kind added to the layer.
    size_t before = layer->childCount();
    tap(Vec2(384, 900));
    EXPECT_EQ(layer->childCount(), before);
    EXPECT_EQ(played("clank.mp3"), 0);
}

TEST_F(MasterSceneTest, FlyerMenusFollowTheBuildingTypeAndThePlayer) {
    struct Case {
        int type;
        const char* villageList;
        const char* playerList;
        const char* allianceList;
        std::vector<std::string> frames;
    };
    const char* one = R"([{"id": 5, "name": "Oak"}])";
    const char* two = R"([{"id": 5, "name": "Oak"}, {"id": 6, "name": "Elm"}])";
    // An alliance_id of 0 means that the player belongs to no alliance.
    const char* loner = R"([{"id": 8, "alliance_id": 0, "name": "Ann"}])";
    const char* member = R"([{"id": 8, "alliance_id": 2, "name": "Ann"}])";
    const char* foundedBy8 = R"([{"id": 2, "player_id": 8, "name": "Red"}])";
    const char* foundedBy9 = R"([{"id": 2, "player_id": 9, "name": "Red"}])";
    // The upgrade item leads in each row. Type 110 gains send.png only once a second village
    // exists. Type 117 depends on the player: a member whose id 8 equals the alliance's player_id
    // gets six items, a member of an alliance with player_id 9 gets three, and a player without an
    // alliance gets the items for creating or finding one, even though the store holds an
    // alliance.
    const Case cases[] = {
        {104, one, loner, "[]", {"building.png", "attack.png"}},
        {105, one, loner, "[]", {"building.png", "training.png"}},
        {108, one, loner, "[]", {"building.png", "training.png"}},
        {109, one, loner, "[]", {"building.png", "training.png"}},
        {116, one, loner, "[]", {"building.png", "training.png"}},
        {106, one, loner, "[]", {"building.png", "research.png"}},
        {107, one, loner, "[]", {"building.png", "improve.png"}},
        {110, one, loner, "[]", {"building.png", "exchange.png"}},
        {110, two, loner, "[]", {"building.png", "exchange.png", "send.png"}},
        {117,
         one,
         member,
         foundedBy8,
         {"building.png", "members.png", "info.png", "invite.png", "accept.png", "message.png"}},
        {117, one, member, foundedBy9, {"building.png", "members.png", "message.png"}},
        {117, one, loner, foundedBy9, {"building.png", "create.png", "alliances.png", "invitations.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        villages(c.villageList);
        players(c.playerList);
        alliances(c.allianceList);
        // Side 1 is the side that show(2) draws, and position 6 is the slot tapped below.
        buildings(R"([{"id": 1, "type": )" + std::to_string(c.type) +
                  R"(, "side": 1, "level": 1, "position": 6, "village_id": 5}])");
        MasterScene* layer = show(2);
        ASSERT_NE(layer, nullptr);
        tapSlot(6);
        EXPECT_EQ(flyerFrames(*layer), c.frames);
        // These types answer the tap with the menu alone; a dialog has to wait for one of its
        // items.
        EXPECT_TRUE(childrenOf<DialogLayer>(*layer).empty());
        frame();
    }
}

TEST_F(MasterSceneTest, TheFlyerRowIsCentredLowOnTheScreenAndItsUpgradeItemOpensTheDialog) {
    oneVillage();
    buildings(R"([{"id": 1, "type": 104, "side": 1, "level": 1, "position": 6, "village_id": 5}])");
    MasterScene* layer = show(2);
    tapSlot(6);
    engine::Node* menu = layer->findChildByTag(151);
    ASSERT_NE(menu, nullptr);
    engine::Rect first = menu->children()[0]->worldBoundingBox();
    engine::Rect second = menu->children()[1]->worldBoundingBox();
    // The gap is measured between the facing edges, and the centre between the outer edges, so the
    // check holds whatever the widths of the two pictures. The height is 1024 * 0.21, about 215
    // points from the bottom.
    EXPECT_FLOAT_EQ(second.minX() - first.maxX(), 15);
    EXPECT_FLOAT_EQ((first.minX() + second.maxX()) / 2, 384);
    EXPECT_FLOAT_EQ(first.midY(), 1024 * 0.21f);

    // A second building with a menu adds a further menu; a dialog takes both.
    tapSlot(6);
    tap(item("building.png"));
    // Both menus carry tag 151, so finding none means that both are gone; removing just the first
    // match would leave the other to be found here.
    EXPECT_EQ(layer->findChildByTag(151), nullptr);
    ASSERT_EQ(childrenOf<UpgradeBuildingDialog>(*layer).size(), 1u);
}

// The flyer menu goes before any dialog opens, the construction list of an
// empty slot too, and does not come back when that dialog closes.
TEST_F(MasterSceneTest, AnEmptySlotTakesTheFlyerMenuAwayBeforeItsListOpens) {
    oneVillage();
    buildings(R"([{"id": 1, "type": 110, "side": 1, "level": 1, "position": 6, "village_id": 5}])");
    MasterScene* layer = show(2);
    tapSlot(6);
    ASSERT_NE(layer->findChildByTag(151), nullptr);
    tapSlot(2);
    // This is checked before a frame runs, so the menu must go within the tap itself.
    EXPECT_EQ(layer->findChildByTag(151), nullptr);
    auto lists = childrenOf<NewBuildingsDialog>(*layer);
    ASSERT_EQ(lists.size(), 1u);
    lists[0]->closeDialog(nullptr);
    // The closed list is looked for only after a frame has run, which gives its removal time to
    // happen.
    frame();
    EXPECT_TRUE(childrenOf<NewBuildingsDialog>(*layer).empty());
    EXPECT_EQ(layer->findChildByTag(151), nullptr);
    // Searching by picture as well would reveal a leftover item that the search by tag misses.
    EXPECT_TRUE(withFrame("exchange.png").empty());
}

// Every item of a flyer menu opens its dialog over the village, with the
// menu gone and the dialog sound.
TEST_F(MasterSceneTest, EveryFlyerItemOpensItsDialog) {
    oneVillage();
    struct Case {
        int type;
        const char* item;
    };
    // The three items listed for type 117 are those of a player without an alliance.
    const Case cases[] = {{104, "attack.png"},    {105, "training.png"},   {106, "research.png"},
                          {107, "improve.png"},   {110, "exchange.png"},   {117, "create.png"},
                          {117, "alliances.png"}, {117, "invitations.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        buildings(R"([{"id": 1, "type": )" + std::to_string(c.type) +
                  R"(, "side": 1, "level": 1, "position": 6, "village_id": 5}])");
        MasterScene* layer = show(2);
        tapSlot(6);
        // The log is emptied after the slot tap, so the single clank counted below belongs to the
        // menu item.
        engine::Audio::instance().clearLog();
        tap(item(c.item));
        EXPECT_EQ(layer->findChildByTag(151), nullptr);
        // The search goes by the base class, so it counts a dialog of whatever kind and also fails
        // if two open at once.
        EXPECT_EQ(childrenOf<DialogLayer>(*layer).size(), 1u);
        EXPECT_EQ(played("clank.mp3"), 1);
    }
}

TEST_F(MasterSceneTest, SpeedUpShowsWhileEitherSideBuildsAndAsksTheServer) {
    struct Case {
        const char* name;
        std::string jobs;
        bool shown;
    };
    // The arguments of job are the side, the slot and the seconds left, so -5 is a job that ended
    // five seconds ago. The button looks at both sides: a job on side 1 shows it on show(1), which
    // draws side 0.
    const Case cases[] = {
        {"no job", "[]", false},
        {"a job on this side", "[" + job(0, 3, 600) + "]", true},
        {"a job on the other side only", "[" + job(1, 3, 600) + "]", true},
        {"a job that has ended", "[" + job(0, 3, -5) + "]", false},
    };
    oneVillage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queue(c.jobs);
        show(1);
        EXPECT_EQ(button("Speed up") != nullptr, c.shown);
        frame();
    }
    // The job is again on the side not shown, so the request must work for the village as a whole;
    // the 5 in its path is the village's id.
    queue("[" + job(1, 3, 600) + "]");
    show(1);
    sent.clear();
    tap(button("Speed up"));
    EXPECT_EQ(lastPath(), "village/speedup/5");
    EXPECT_EQ(played("click.mp3"), 1);
}

TEST_F(MasterSceneTest, ACountdownThatRunsOutAsksForTheStateExactlyOnce) {
    oneVillage();
    // Slot 3 has 30 seconds left and slot 7 ended before the screen was built. A countdown's tag
    // is 1000 plus its slot, hence 1003 and 1007 below.
    queue("[" + job(0, 3, 30) + "," + job(0, 7, -5) + "]");
    MasterScene* layer = show(1);
    frame();
    auto* label = dynamic_cast<engine::Label*>(layer->findChildByTag(1003));
    ASSERT_NE(label, nullptr);
    // A second may tick over between building the screen and reading the label, so both texts are
    // accepted.
    EXPECT_TRUE(label->text() == "0:00:30" || label->text() == "0:00:29") << label->text();
    // Slots in this row are 150 points apart, starting at x 100, so slot 3 is at (400, 728) and
    // its label sits 60 above that.
    EXPECT_EQ(label->position(), Vec2(400, 728 + 60));
    // The job that had ended before the screen was built shows nothing.
    EXPECT_EQ(layer->findChildByTag(1007), nullptr);
    // A job already over at the start must not ask the server; only a countdown seen running out
    // does.
    EXPECT_TRUE(sent.empty());

    // Shifting the clock by 31 seconds takes the 30 second job past its end without waiting.
    engine::Clock::setShift(31);
    frame();
    EXPECT_EQ(layer->findChildByTag(1003), nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(lastPath(), "game/player/8");
    // The time stays past the end in these frames too, so a request tied only to the time and not
    // to the countdown's removal would be sent again.
    frame();
    frame();
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(MasterSceneTest, DataUpdatedRebuildsTheSceneFromTheStore) {
    oneVillage();
    show(1);
    ASSERT_TRUE(shows("Oak"));
    // The village keeps its id 5 but changes its name, so finding Ash and not Oak proves that the
    // screen was built anew from the store.
    answer(R"({"villages": [{"id": 5, "name": "Ash", "wood": 10, "stores": 100, "granaries": 100}],
               "buildings": [{"id": 3, "type": 203, "side": 0, "level": 4, "position": 2, "village_id": 5}],
               "player": {"golds": 77}})");
    frame();
    ASSERT_NE(village(), nullptr);
    // The rebuilt scene takes the old one's place; a count of 2 would mean that it had been
    // stacked on top.
    EXPECT_EQ(director().sceneCount(), 1u);
    EXPECT_FALSE(shows("Oak"));
    EXPECT_TRUE(shows("Ash"));
    EXPECT_TRUE(shows("77"));
    EXPECT_NE(village()->findChildByTag(2), nullptr);  // the new building's sprite
    EXPECT_EQ(game().getCurrentScene(), 1);

    // The new screen answers touches and the next update again.
    tapSlot(2);
    // Slot 2 was empty before the answer, so getting the upgrade dialog here and not the
    // construction list shows that the new layer uses the new buildings.
    EXPECT_EQ(childrenOf<UpgradeBuildingDialog>(*village()).size(), 1u);
    // The second answer has only a village in it, and it must reach the listener of the rebuilt
    // screen, not just that of the first.
    answer(R"({"villages": [{"id": 5, "name": "Birch"}]})");
    frame();
    EXPECT_TRUE(shows("Birch"));
}

TEST_F(MasterSceneTest, UpdateFailedShowsTheConnectionErrorBoxWhoseReloadAsksForTheState) {
    oneVillage();
    MasterScene* layer = show(1);
    dispatcher().dispatchCustomEvent("Update Failed");
    engine::Scene& scene = *director().runningScene();
    // The box is looked for on the running scene and not on the village layer, since it has to lie
    // above the layer's siblings too.
    auto boxes = childrenOf<MiniDialogLayer>(scene);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->localZOrder(), MiniDialogLayer::kOverlayZ) << "above the main menu and its dialogs";
    EXPECT_TRUE(shows("Connection Error", boxes[0]));
    EXPECT_TRUE(shows("Last request to game server failed, We need to reload the game.", boxes[0]));
    // The scene stays as it was.
    EXPECT_EQ(village(), layer);
    EXPECT_FALSE(director().hasPendingSceneChange());

    tap(button("Reload"));
    EXPECT_EQ(lastPath(), "game/player/8");
    frame();
    EXPECT_TRUE(childrenOf<MiniDialogLayer>(scene).empty());

    // Failures that come in a row show one box, not a pile of them.
    for (int i = 0; i < 3; ++i) dispatcher().dispatchCustomEvent("Update Failed");
    EXPECT_EQ(childrenOf<MiniDialogLayer>(scene).size(), 1u);
}

TEST_F(MasterSceneTest, ResourceBarsShowStockAgainstCapacityAndAnEmptyBarForNoCapacity) {
    villages(R"([{"id": 5, "name": "Oak", "wood": 250.7, "stone": 1000, "iron": 0, "crop": 30,
                  "stores": 1000, "granaries": 0}])");
    MasterScene* layer = show(1);
    struct Bar {
        int tag;
        float percent;
        const char* amount;
        const char* capacity;
        float x;
    };
    // The amount's label has the bar's tag minus 1 and the capacity's has it plus 1. Wood, stone
    // and iron are measured against stores, crop against granaries. The fraction is dropped from
    // both figure and bar: 250.7 of 1000 gives "250" and 25 percent. A capacity of 0 gives an
    // empty bar, so the division by it must be avoided.
    const Bar bars[] = {
        {112, 25, "250", "1000", 384 - 224},
        {122, 100, "1000", "1000", 384 - 74},
        {132, 0, "0", "1000", 384 + 74},
        {142, 0, "30", "0", 384 + 224},
    };
    for (const Bar& bar : bars) {
        SCOPED_TRACE(bar.tag);
        auto* progress = dynamic_cast<engine::ProgressBar*>(layer->findChildByTag(bar.tag));
        ASSERT_NE(progress, nullptr);
        EXPECT_FLOAT_EQ(progress->percent(), bar.percent);
        EXPECT_EQ(progress->position(), Vec2(bar.x, 1024 - 150));
        auto* amount = dynamic_cast<engine::Label*>(layer->findChildByTag(bar.tag - 1));
        auto* capacity = dynamic_cast<engine::Label*>(layer->findChildByTag(bar.tag + 1));
        ASSERT_TRUE(amount && capacity);
        EXPECT_EQ(amount->text(), bar.amount);
        EXPECT_EQ(capacity->text(), bar.capacity);
    }
}

// Stocks as a document may carry them. The bar cast the store's float to
// int, which for anything past the int range gave -2147483648, so a rich
// village showed a debt; now the figure stops at the range's end.
TEST_F(MasterSceneTest, StocksPastTheIntRangeShowAtItsEndAndNeverWrapToNegative) {
    struct Case {
        const char* note;
        // Kept as text so that the number enters the JSON exactly as written, exponents included.
        const char* stock;  // as the document writes it
        const char* shown;
        float percent;  // of a store of 1000
    };
    // The figure is clamped to the int range, 2147483647 at the top and -2147483648 at the bottom,
    // while the bar is clamped separately to 0 to 100. So 2000000000 of 1000 keeps its digits but
    // fills the bar to 100, and -1 still reads "-1" over an empty bar.
    const Case cases[] = {
        {"10^15 of a damaged world", "1e15", "2147483647", 100},
        {"3 * 10^9, past 32 bits only", "3000000000", "2147483647", 100},
        {"1e300, past what the store's float holds", "1e300", "2147483647", 100},
        {"2 * 10^9 is still within", "2000000000", "2000000000", 100},
        {"a debt of one, as the server says", "-1", "-1", 0},
        {"what an older server sent for 1e300: clamped, not wrapped", "-9223372036854775808", "-2147483648",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        villages(std::string(R"([{"id": 5, "name": "Oak", "wood": )") + c.stock +
                 R"(, "stone": 0, "iron": 0, "crop": 0, "stores": 1000, "granaries": 1000}])");
        MasterScene* layer = show(1);
        ASSERT_NE(layer, nullptr);
        auto* amount = dynamic_cast<engine::Label*>(layer->findChildByTag(MasterScene::kWoodBarTag - 1));
        auto* bar = dynamic_cast<engine::ProgressBar*>(layer->findChildByTag(MasterScene::kWoodBarTag));
        ASSERT_TRUE(amount && bar);
        EXPECT_EQ(amount->text(), c.shown);
        EXPECT_FLOAT_EQ(bar->percent(), c.percent);
        // However many digits, the figure ends before the stone's icon
        // (38 points wide, 60 left of its bar's centre) begins.
        EXPECT_LT(amount->worldBoundingBox().maxX(), 384 - 74 - 60 - 19);
    }
}

TEST_F(MasterSceneTest, BuildingsGetAPictureAndLevelAndEmptySquaresLandButNeverTheStrip) {
    oneVillage();
    // The hall and the wall are on the side shown, and the third building is on the other. Its
    // level 9 is used nowhere else, so the label search below can tell whether it leaked through.
    buildings(R"([{"id": 1, "type": 101, "side": 1, "level": 3, "position": 4, "village_id": 5},
                  {"id": 2, "type": 120, "side": 1, "level": 7, "position": 21, "village_id": 5},
                  {"id": 3, "type": 201, "side": 0, "level": 9, "position": 5, "village_id": 5}])");
    MasterScene* layer = show(2);
    auto* hall = layer->findChildByTag(4);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(inspect(*hall).frame, "b101.png");
    EXPECT_EQ(hall->position(), Vec2(550, 728));
    auto* wall = layer->findChildByTag(21);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(inspect(*wall).frame, "b120.png");
    EXPECT_TRUE(shows("3") && shows("7"));
    EXPECT_FALSE(shows("9"));  // the field stands on the other side
    // Twenty squares less the hall's leave 19. Slot 5 counts as empty here because its building is
    // on side 0, and the strip, slot 21, has no land picture.
    EXPECT_EQ(withFrame("land.png").size(), 19u);
    EXPECT_EQ(dynamic_cast<CenterScene*>(layer)->side(), 1);
}

TEST_F(MasterSceneTest, VillageArrowsAppearWithTwoVillagesAndStepThroughThem) {
    oneVillage();
    show(1);
    EXPECT_EQ(item("btn_next.png"), nullptr);
    EXPECT_EQ(item("btn_back.png"), nullptr);
    frame();

    villages(R"([{"id": 5, "name": "Oak"}, {"id": 6, "name": "Elm"}, {"id": 7, "name": "Ash"}])");
    show(1);
    engine::Node* next = item("btn_next.png");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->tag(), 1437);
    // Each arrow moves as its picture says, wrapping at both ends.
    const struct {
        const char* arrow;
        int village;
        const char* name;
    } steps[] = {
        {"btn_next.png", 6, "Elm"}, {"btn_next.png", 7, "Ash"}, {"btn_next.png", 5, "Oak"},
        {"btn_back.png", 7, "Ash"}, {"btn_back.png", 6, "Elm"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arrow);
        // The arrow is looked up again at each step, so that no node of an earlier screen is
        // tapped.
        tap(item(step.arrow));
        frame();
        // The id shows that the game changed village, and the name shows that the screen followed.
        EXPECT_EQ(game().getVillageId(), step.village);
        EXPECT_TRUE(shows(step.name));
    }
}

TEST_F(MasterSceneTest, WithoutAVillageOnlyThePictureAndTheMenuShowUntilTheNextAnswer) {
    MasterScene* layer = show(1);
    ASSERT_NE(layer, nullptr);
    // An ident of 0 stands for no village; the layer must still be built with it.
    EXPECT_EQ(layer->village().ident, 0);
    EXPECT_FALSE(withFrame("village.png").empty());
    EXPECT_FALSE(item("btn_center.png") == nullptr);
    EXPECT_TRUE(withFrame("land.png").empty());
    EXPECT_EQ(layer->findChildByTag(112), nullptr);
    EXPECT_TRUE(withFrame("gold.png").empty());
    // With no village there is nothing to build in, so even a point inside a slot opens no dialog.
    tapSlot(1);
    EXPECT_TRUE(childrenOf<DialogLayer>(*layer).empty());
    frame();

    // The first village arrives while the bare screen is up, and the name and the wood bar must
    // then appear without another call to show.
    answer(R"({"villages": [{"id": 5, "name": "Oak", "stores": 100, "granaries": 100}]})");
    frame();
    ASSERT_NE(village(), nullptr);
    EXPECT_TRUE(shows("Oak"));
    EXPECT_NE(village()->findChildByTag(112), nullptr);
}

TEST_F(MasterSceneTest, TwoAnswersInOneFrameLeaveTheSceneOfTheLastOne) {
    // The world's answer comes first at a first start and finds no village;
    // the player's follows before the new screen has entered.
    game().runScene(1);
    answer(R"({"villages": [{"id": 5, "name": "Oak"}]})");
    frame();
    EXPECT_TRUE(shows("Oak"));
}

}  // namespace
