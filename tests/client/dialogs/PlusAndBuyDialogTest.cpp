/*
 * Drives the boost list and the resource market as a player would, in an empty running scene with
 * one village. Tests open a dialog through its factory, read the node tree or tap its buttons, and
 * compare the requests collected in `sent`. Boost end times live in the game manager that all
 * dialogs read, so the fixture resets them before each test. They are absolute server times, which
 * is why the countdown tests fix `now` first and set the ends from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/BuyResourcesDialog.h"
#include "dialogs/PlusDialog.h"
#include "engine/Scene.h"

namespace {

using engine::Rect;
using engine::Vec2;

// The boosts' end-time setters in list order: row k is kSetters[k - 1].
using Setter = void (GameManager::*)(int64_t);
// The order has to match the row tags, because index k - 1 is used both here and in the result of
// timesLeft. The shield setter sits at index 5, so it drives row 6 and its text is read from
// texts[5].
const Setter kSetters[] = {&GameManager::setWoodProd, &GameManager::setStoneProd, &GameManager::setIronProd,
                           &GameManager::setCropProd, &GameManager::setPlus,      &GameManager::setShield,
                           &GameManager::setTraining};

// The fixture adds boost setup and list helpers to the village fixture. The helpers are static and
// act on the shared game, scene and touch dispatcher, so what they change outlives the call.
class PlusAndBuyDialogTest : public testing_support::VillageTest {
  protected:
    // The base setup has to run first, as the scene and the village are built on it. Ending every
    // boost at -1, the value of one never bought, means a test sees only the countdowns it sets
    // itself.
    void SetUp() override {
        VillageTest::SetUp();
        runEmptyScene();
        oneVillage();
        endAll(-1);
    }

    // The scene takes ownership of the dialog through the move, and the raw pointer returned is
    // good only while the dialog stays attached. A null from the factory is recorded as a failure
    // and passed on as null. ASSERT_NE can't be used here because it returns without a value, so
    // callers check the pointer again before using it.
    template <class Dialog>
    static Dialog* open(std::unique_ptr<Dialog> dialog) {
        EXPECT_NE(dialog, nullptr);
        return dialog ? director().runningScene()->addChild(std::move(dialog), 10) : nullptr;
    }

    // Gives all seven boosts the same end, in seconds on the server's clock.
    static void endAll(int64_t end) {
        for (Setter set : kSetters) (game().*set)(end);
    }

    // The time-left labels of the list, by row; "" where a row has none.
    static std::vector<std::string> timesLeft(PlusDialog* dialog) {
        std::vector<std::string> texts;
        for (int k = 1; k <= 7; ++k) {
            // dynamic_cast of a null pointer is null, so a row without a tagged node and a row
            // whose node is no label both come out as "". The tag is the base plus the row number,
            // counted from 1.
            auto* label = dynamic_cast<engine::Label*>(
                dialog->scrollView->container()->findChildByTag(PlusDialog::kTimeLeftTagBase + k));
            texts.push_back(label ? label->text() : "");
        }
        return texts;
    }

    // Finds a menu item by tag and frame together. Two matches give null just as none does, so a
    // duplicated button fails the caller's check instead of being tapped by chance.
    static engine::Node* itemTagged(int tag, const std::string& frame, engine::Node* dialog) {
        std::vector<engine::Node*> found = findAll(
            [&](engine::Node& n) {
                return inspect(n).type == "MenuItem" && inspect(n).frame == frame && n.tag() == tag;
            },
            dialog);
        return found.size() == 1 ? found[0] : nullptr;
    }

    // Drags the list by `dy` points and returns its offset while the finger
    // is still down.
    static Vec2 dragBy(engine::ScrollView* view, float dy) {
        // The touch starts in the middle of the view in world coordinates, so it lands on the list
        // wherever the dialog stands. A positive `dy` moves the finger up and raises the offset
        // towards 0, the bottom of the list.
        Rect box = view->worldBoundingBox();
        Vec2 from(box.midX(), box.midY());
        dispatcher().touchBegan(from);
        dispatcher().touchMoved(Vec2(from.x, from.y + dy / 2));
        dispatcher().touchMoved(Vec2(from.x, from.y + dy));
        // The offset has to be read before touchEnded, since it is the position under the finger
        // that is tested. The release still has to follow, or the next drag would begin with this
        // touch open.
        Vec2 offset = view->contentOffset();
        dispatcher().touchEnded(Vec2(from.x, from.y + dy));
        return offset;
    }

    // Edges that coincide count as inside, so a row flush with the top of the view passes.
    static bool within(const Rect& inner, const Rect& outer) {
        return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
               inner.maxY() <= outer.maxY();
    }
};

// A boost bought many times over runs for hundreds of hours: its countdown
// keeps clear of its row's title, and both of the price button.
TEST_F(PlusAndBuyDialogTest, ALongCountdownKeepsClearOfItsTitleAndThePrice) {
    // This is 999:59:00 from now. The 59 spare minutes keep the hours at 999 while the test runs,
    // so the check of the first four characters doesn't depend on how fast it is.
    endAll(engine::Clock::now() + 999 * 3600 + 59 * 60);
    PlusDialog* dialog = open(PlusDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    engine::Node& content = *dialog->scrollView->container();
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        auto* countdown =
            dynamic_cast<engine::Label*>(content.findChildByTag(PlusDialog::kTimeLeftTagBase + k));
        ASSERT_NE(countdown, nullptr);
        EXPECT_EQ(countdown->text().substr(0, 4), "999:");
        Rect time = countdown->boundingBox();
        for (const auto& child : content.children()) {
            auto* label = dynamic_cast<engine::Label*>(child.get());
            // Only labels at exactly the countdown's height can collide with it, which leaves the
            // title of its own row. The descriptions and the titles of other rows lie at other
            // heights and are skipped.
            if (!label || label == countdown || label->position().y != countdown->position().y) continue;
            EXPECT_LE(label->boundingBox().maxX(), time.minX()) << label->shownText();
        }
        EXPECT_LE(time.maxX(), 450 - 56) << "under the price button";
    }
}

// Runs every case on each of the seven rows with the other six boosts ended. The whole list is
// compared, so a countdown in the wrong row fails as well as a missing one.
TEST_F(PlusAndBuyDialogTest, ARunningBoostShowsItsTimeLeftAndNoOtherDoes) {
    struct Case {
        const char* name;
        int64_t serverAhead;  // the server's clock minus the device's
        int64_t end;          // seconds from the device's now; kNever for -1
        const char* shown;    // "" for no label
    };
    // An offset of -1 already means "a second ago", so "never bought" needs a value no case uses.
    // It is turned into a plain -1 before it is set and is never added to `now`.
    constexpr int64_t kNever = INT64_MIN;
    const Case cases[] = {
        {"never bought (-1)", 0, kNever, ""},
        {"ran out a second ago", 0, -1, ""},
        {"runs out this very second", 0, 0, ""},
        {"59 seconds left", 0, 59, "0:00:59"},
        {"five full days left", 0, 5 * 86400, "120:00:00"},
        // The end is on the server's clock, 100 s ahead of the device's.
        {"59 seconds left on a server clock ahead", 100, 159, "0:00:59"},
        {"past on a server clock ahead", 100, 59, ""},
    };
    for (const Case& c : cases) {
        for (int k = 1; k <= 7; ++k) {
            SCOPED_TRACE(std::string(c.name) + ", row " + std::to_string(k));
            // The time left is the end minus the server's clock. With the server 100 s ahead, an
            // end at now + 159 leaves 59 s and shows 0:00:59, while an end at now + 59 is 41 s
            // past and shows nothing. The difference stays in the game manager, so each case sets
            // its own.
            game().setTimeDiff(c.serverAhead);
            std::vector<std::string> shown = inOneSecond([&](int64_t now) {
                // Clears the row set by the previous round, which would otherwise still count down
                // beside the one under test.
                endAll(-1);
                (game().*kSetters[k - 1])(c.end == kNever ? -1 : now + c.end);
                PlusDialog* dialog = open(PlusDialog::createDialog());
                std::vector<std::string> texts = timesLeft(dialog);
                // Each round takes its dialog away again, so the next one opens into a scene
                // without it.
                dialog->removeFromParent();
                return texts;
            });
            std::vector<std::string> expected(7, "");
            expected[k - 1] = c.shown;
            EXPECT_EQ(shown, expected);
        }
    }
}

TEST_F(PlusAndBuyDialogTest, TheCountdownTicksEveryFrameAndItsLabelGoesOnceTheTimeIsPast) {
    // Wood has 59 s left and the shield an hour; the device's clock moves on.
    std::vector<std::vector<std::string>> steps = inOneSecond([&](int64_t now) {
        game().setWoodProd(now + 59);
        game().setShield(now + 3600);
        PlusDialog* dialog = open(PlusDialog::createDialog());
        std::vector<std::vector<std::string>> seen;
        // Each shift counts from the real clock, not from the shift before. At 59 the wood boost
        // has 0 s left and its label still reads 0:00:00; it goes at 60. That differs from opening
        // the dialog with 0 s left, where no label is made at all.
        for (int64_t shift : {0, 30, 59, 60, 61}) {
            engine::Clock::setShift(shift);
            // The labels are refreshed by the frame, so the texts can be read only after it has
            // run with the new shift.
            frame();
            std::vector<std::string> texts = timesLeft(dialog);
            seen.push_back({texts[0], texts[5]});
        }
        // The shift belongs to the clock and not to the dialog; left at 61 it would move the time
        // of whatever runs next.
        engine::Clock::setShift(0);
        dialog->removeFromParent();
        return seen;
    });
    // Each pair is wood, then shield. At a shift of 59 the shield has 3600 - 59 = 3541 s left,
    // shown as 0:59:01.
    EXPECT_EQ(steps, (std::vector<std::vector<std::string>>{{"0:00:59", "1:00:00"},
                                                            {"0:00:29", "0:59:30"},
                                                            {"0:00:00", "0:59:01"},
                                                            {"", "0:59:00"},
                                                            {"", "0:58:59"}}));
}

TEST_F(PlusAndBuyDialogTest, EachRowShowsItsBoostAndItsPriceButtonBuysIt) {
    struct Row {
        int tag;
        const char* icon;
        const char* title;
        const char* description;
        const char* path;
    };
    const Row rows[] = {
        {1, "wood.png", "+25%      5 days", "Increase wood profuction by 25%", "products/item/wood/8"},
        {2, "stone.png", "+25%      5 days", "Increase stone profuction by 25%", "products/item/stone/8"},
        {3, "iron.png", "+25%      5 days", "Increase iron profuction by 25%", "products/item/iron/8"},
        {4, "crop.png", "+25%      5 days", "Increase crop profuction by 25%", "products/item/crop/8"},
        {5, "clock.png", "Plus      7 days", "Double your building list", "products/item/plus/8"},
        {6, "defence.png", "Shield      3 days", "Protect your village from attacks",
         "products/item/shield/8"},
        {7, "clock.png", "Training      3 days", "Reduce training time by 50%", "products/item/training/8"},
    };
    PlusDialog* dialog = open(PlusDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shows("Plus +", dialog));
    engine::Node* content = dialog->scrollView->container();
    // Whether a node of the list lies in the row of a button, `dy` above
    // the button's middle.
    auto inRow = [](engine::Node* node, engine::Node* button, float dy) {
        // Heights are compared exactly, so a node that is one point off no longer counts as part
        // of the row.
        return node->position().y == button->position().y + dy;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        engine::Node* button = itemTagged(row.tag, "tiny_button.png", content);
        ASSERT_NE(button, nullptr);
        auto found = [&](const std::vector<engine::Node*>& nodes, float dy) {
            return std::any_of(nodes.begin(), nodes.end(),
                               [&](engine::Node* n) { return inRow(n, button, dy); });
        };
        // A vector of Label pointers doesn't convert to a vector of Node pointers, so the labels
        // are copied to fit `found`.
        auto labels = [&](const std::string& text) {
            std::vector<engine::Label*> l = withText(text, content);
            return std::vector<engine::Node*>(l.begin(), l.end());
        };
        // Icon, price and coin share the button's height, with the title 20 above and the
        // description 20 below. Searching by height ties the texts to this row, since all rows
        // have the same price and coin and several share a title.
        EXPECT_TRUE(found(withFrame(row.icon, content), 0));
        EXPECT_TRUE(found(labels(row.title), 20));
        EXPECT_TRUE(found(labels(row.description), -20));
        EXPECT_TRUE(found(labels("5"), 0));
        EXPECT_TRUE(found(withFrame("a_gold.png", content), 0));

        // The lower rows are tapped with the list scrolled to its bottom.
        dialog->scrollView->setContentOffset(Vec2(0, row.tag <= 5 ? -119.0f : 0.0f));
        // Both taps must send the order, so buying a boost neither locks its button nor closes the
        // list. Clearing first keeps the orders of earlier rows out of the comparison.
        sent.clear();
        tap(button);
        tap(button);
        EXPECT_EQ(sent, (std::vector<std::string>(2, "https://game.test/" + std::string(row.path))));
    }
    // After fourteen orders the dialog is still open and has shown no waiting message.
    EXPECT_EQ(dialog->parent(), director().runningScene());
    EXPECT_FALSE(shows("Wait a Moment...", dialog));
}

TEST_F(PlusAndBuyDialogTest, TheBoostListShowsRowsOneToFiveAndTheTopOfSixAndStopsAtItsEnds) {
    PlusDialog* dialog = open(PlusDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    engine::ScrollView* list = dialog->scrollView;
    std::vector<Rect> rows;
    for (const char* back : {"back1.png", "back2.png"})
        for (engine::Node* node : withFrame(back, list->container()))
            rows.push_back(node->worldBoundingBox());
    ASSERT_EQ(rows.size(), 7u);
    // The boxes were collected by background frame, not by position. World y grows upwards, so
    // sorting by the greatest top edge puts row 1 at index 0.
    std::sort(rows.begin(), rows.end(), [](const Rect& a, const Rect& b) { return a.maxY() > b.maxY(); });
    Rect view = list->worldBoundingBox();

    EXPECT_EQ(rows[0].maxY(), view.maxY());
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(within(rows[k - 1], view)) << "row " << k;
    // Row 6 straddles the bottom edge of the view, while row 7 may touch it but not reach inside.
    EXPECT_GT(rows[5].maxY(), view.minY());
    EXPECT_LT(rows[5].minY(), view.minY());
    EXPECT_LE(rows[6].maxY(), view.minY());

    // Dragged far past either end, the list stops there.
    EXPECT_EQ(dragBy(list, 400), Vec2(0, 0));
    // The offset runs from -119, where row 1 meets the top, to 0, where the container's origin
    // meets the bottom. The drag of 400 would reach 281 and is held at 0; the one back would reach
    // -400 and is held at -119.
    EXPECT_EQ(list->container()->convertToWorldSpace(Vec2(0, 0)).y, view.minY());  // row 7 at the bottom
    EXPECT_EQ(dragBy(list, -400), Vec2(0, -119));
}

TEST_F(PlusAndBuyDialogTest, TagsOutsideTheTablesSendNothing) {
    PlusDialog* plus = open(PlusDialog::createDialog());
    BuyResourcesDialog* buy = open(BuyResourcesDialog::createDialog());
    ASSERT_TRUE(plus && buy);
    // Drops whatever was recorded before, so the final check covers only the calls below.
    sent.clear();
    // Just past either end, the engine's "no tag" and the action tag.
    for (int tag : {0, 8, -1, 150}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(PlusDialog::itemName(tag), "");
        // A bare node stands in for the tapped button, because the handlers take their sender and
        // look up its tag. It belongs to this loop round and the handler gets only a borrowed
        // pointer.
        auto stranger = engine::Node::create();
        stranger->setTag(tag);
        plus->execute(stranger.get());
    }
    // Valid package tags run from 1 to 16, so 0 and 17 are the nearest misses. The lookup answers
    // with null here, where the boost list answers with an empty name.
    for (int tag : {0, 17, -1, 150}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(BuyResourcesDialog::packageOf(tag), nullptr);
        auto stranger = engine::Node::create();
        stranger->setTag(tag);
        buy->buyResources(stranger.get());
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(PlusAndBuyDialogTest, EachPackageShowsItsAmountAndGoldAndOrdersItsResourceAndAmount) {
    struct Package {
        int tag;
        const char* amount;
        const char* icon;
        const char* gold;
        const char* coin;
        const char* path;
    };
    // Tags run through wood, stone, iron and crop for one amount before the next begins. For tag
    // 7, (7 - 1) / 4 = 1 gives the second amount, 1500 for 5 gold, and (7 - 1) % 4 = 2 gives iron.
    // The 5 in the path is the id of the selected village.
    const Package packages[] = {
        {1, "250", "wood.png", "1", "a_gold.png", "resources/buy/5/wood/250"},
        {2, "250", "stone.png", "1", "a_gold.png", "resources/buy/5/stone/250"},
        {3, "250", "iron.png", "1", "a_gold.png", "resources/buy/5/iron/250"},
        {4, "250", "crop.png", "1", "a_gold.png", "resources/buy/5/crop/250"},
        {5, "1500", "wood.png", "5", "gold.png", "resources/buy/5/wood/1500"},
        {6, "1500", "stone.png", "5", "gold.png", "resources/buy/5/stone/1500"},
        {7, "1500", "iron.png", "5", "gold.png", "resources/buy/5/iron/1500"},
        {8, "1500", "crop.png", "5", "gold.png", "resources/buy/5/crop/1500"},
        {9, "10000", "wood.png", "30", "gold.png", "resources/buy/5/wood/10000"},
        {10, "10000", "stone.png", "30", "gold.png", "resources/buy/5/stone/10000"},
        {11, "10000", "iron.png", "30", "gold.png", "resources/buy/5/iron/10000"},
        {12, "10000", "crop.png", "30", "gold.png", "resources/buy/5/crop/10000"},
        {13, "50000", "wood.png", "120", "gold.png", "resources/buy/5/wood/50000"},
        {14, "50000", "stone.png", "120", "gold.png", "resources/buy/5/stone/50000"},
        {15, "50000", "iron.png", "120", "gold.png", "resources/buy/5/iron/50000"},
        {16, "50000", "crop.png", "120", "gold.png", "resources/buy/5/crop/50000"},
    };
    BuyResourcesDialog* dialog = open(BuyResourcesDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shows("Buy Resources", dialog));
    // Together with the lookup of all sixteen tags below, this rules out an extra package.
    EXPECT_EQ(dialog->items.size(), 16u);
    for (const Package& p : packages) {
        SCOPED_TRACE(p.tag);
        engine::Node* item = itemTagged(p.tag, "RectangleButton.png", dialog->scrollView->container());
        ASSERT_NE(item, nullptr);
        Rect button = item->worldBoundingBox();
        // Each figure on the button, its picture to its right.
        struct Figure {
            const char* text;
            const char* picture;
        };
        for (Figure figure : {Figure{p.amount, p.icon}, Figure{p.gold, p.coin}}) {
            SCOPED_TRACE(figure.text);
            // The search is confined to this button, as the same amounts and pictures appear on
            // others too.
            std::vector<engine::Label*> labels = withText(figure.text, item);
            std::vector<engine::Node*> pictures = withFrame(figure.picture, item);
            ASSERT_EQ(labels.size(), 1u);
            ASSERT_EQ(pictures.size(), 1u);
            Rect label = labels[0]->worldBoundingBox(), picture = pictures[0]->worldBoundingBox();
            EXPECT_TRUE(within(label, button));
            EXPECT_GE(picture.minX(), label.maxX());
            EXPECT_FLOAT_EQ(picture.midY(), label.midY());
        }
        // Packages for 1 gold carry a_gold.png and the dearer ones gold.png; the other picture
        // must not be there as well.
        EXPECT_TRUE(withFrame(std::string(p.coin) == "gold.png" ? "a_gold.png" : "gold.png", item).empty());

        // The list scrolled so that the package's top meets the view's.
        float top = item->position().y;
        // The clamp keeps the offset in the range the list can scroll to. A top at 1000 gives 536
        // - 1000 = -464, while a top at 400 would give 136 and is held at 0, with the item lower
        // in the view but still there to tap.
        dialog->scrollView->setContentOffset(Vec2(0, std::clamp(536 - top, -914.0f, 0.0f)));
        sent.clear();
        tap(item);
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_EQ(lastPath(), p.path);
    }
    EXPECT_EQ(dialog->parent(), director().runningScene());
    EXPECT_FALSE(shows("Wait a Moment...", dialog));
}

TEST_F(PlusAndBuyDialogTest, TheMarketShowsThe250PackagesAtTheTopAndStopsAtItsEnds) {
    BuyResourcesDialog* dialog = open(BuyResourcesDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    engine::ScrollView* list = dialog->scrollView;
    Rect view = list->worldBoundingBox();
    float highest = 0;
    for (engine::MenuItem* item : dialog->items) highest = std::max(highest, item->worldBoundingBox().maxY());
    for (engine::MenuItem* item : dialog->items) {
        SCOPED_TRACE(item->tag());
        Rect box = item->worldBoundingBox();
        // Packages 1 and 2 share the highest top edge, and all of the first four fit into the
        // view. Those from 9 on start at or below its bottom edge.
        if (item->tag() <= 4) {
            EXPECT_TRUE(within(box, view));
            if (item->tag() <= 2) {
                EXPECT_EQ(box.maxY(), highest);
            }
        } else if (item->tag() >= 9) {
            EXPECT_LE(box.maxY(), view.minY());
        }
    }
    // The list opens at its top, so the first drag can't move it from -914. The second is longer
    // than the whole range: -914 + 1000 = 86 is held at 0.
    EXPECT_EQ(dragBy(list, -400), Vec2(0, -914));
    EXPECT_EQ(dragBy(list, 1000), Vec2(0, 0));
}

}  // namespace
