#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/ExchangeResourcesDialog.h"
#include "engine/Scene.h"

namespace {

using engine::Vec2;

// A row as the player sees it: the icons at its two ends and its button.
struct ScreenRow {
    std::string left;
    std::string right;
    engine::Node* button;
    float middle;  // the button's centre height on screen
};

class ExchangeDialogTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        VillageTest::SetUp();
        runEmptyScene();
        oneVillage();
        auto created = ExchangeResourcesDialog::createDialog();
        ASSERT_NE(created, nullptr);
        dialog = director().runningScene()->addChild(std::move(created), 10);
    }

    static float midY(engine::Node* node) { return node->worldBoundingBox().midY(); }
    static float midX(engine::Node* node) { return node->worldBoundingBox().midX(); }

    // The resource whose icon lies at that height on that side of x.
    std::string iconAt(float y, float x, bool leftOfX) const {
        for (const char* name : {"wood", "stone", "iron", "crop"}) {
            for (engine::Node* icon : withFrame(std::string(name) + ".png", dialog)) {
                if (std::abs(midY(icon) - y) < 1 && (midX(icon) < x) == leftOfX) return name;
            }
        }
        return "<no icon>";
    }

    // Every row, top of the list first, wherever the list is scrolled.
    std::vector<ScreenRow> rows() const {
        std::vector<ScreenRow> found;
        for (engine::Node* node : findAll(
                 [](engine::Node& n) {
                     return inspect(n).type == "MenuItem" && inspect(n).text == "Exchange";
                 },
                 dialog)) {
            float y = midY(node);
            found.push_back({iconAt(y, midX(node), true), iconAt(y, midX(node), false), node, y});
        }
        std::sort(found.begin(), found.end(),
                  [](const ScreenRow& a, const ScreenRow& b) { return a.middle > b.middle; });
        return found;
    }

    ScreenRow row(const std::string& left, const std::string& right) const {
        for (const ScreenRow& r : rows()) {
            if (r.left == left && r.right == right) return r;
        }
        ADD_FAILURE() << "no row " << left << " -> " << right;
        return {};
    }

    // Scrolls the list until the node sits in the middle of the view, or
    // as near as the list's ends allow.
    void reveal(engine::Node* node) const {
        engine::ScrollView* view = dialog->scrollView;
        Vec2 offset = view->contentOffset();
        offset.y += midY(view) - midY(node);
        offset.y = std::clamp(offset.y, view->minContainerOffset().y, view->maxContainerOffset().y);
        view->setContentOffset(offset);
    }

    void exchange(const std::string& left, const std::string& right) {
        ScreenRow r = row(left, right);
        reveal(r.button);
        sent.clear();
        tap(r.button);
    }

    size_t count(const std::string& text) const { return withText(text, dialog).size(); }

    ExchangeResourcesDialog* dialog = nullptr;
};

TEST_F(ExchangeDialogTest, EveryRowBuysItsLeftResourceWithItsRightOneAtTheFirstStep) {
    // The list from its top: the wood rows first, each group ordered by the
    // resource paid with, from the last of wood-stone-iron-crop backwards.
    struct Case {
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"wood", "stone"}, {"wood", "iron"},  {"wood", "crop"},  {"stone", "wood"},
        {"stone", "iron"}, {"stone", "crop"}, {"iron", "wood"},  {"iron", "stone"},
        {"iron", "crop"},  {"crop", "wood"},  {"crop", "stone"}, {"crop", "iron"},
    };
    std::vector<ScreenRow> onScreen = rows();
    ASSERT_EQ(onScreen.size(), std::size(cases));
    // The sell texts are 1.1 times the step from the start, before any tab.
    EXPECT_EQ(count("Buy 100"), 12u);
    EXPECT_EQ(count("Sell 110"), 12u);
    for (size_t i = 0; i < onScreen.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.left) + " -> " + c.right);
        EXPECT_EQ(onScreen[i].left, c.left);
        EXPECT_EQ(onScreen[i].right, c.right);
        exchange(c.left, c.right);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(lastPath(), std::string("resources/exchange/5/") + c.left + "/" + c.right + "/100");
    }
    // No confirmation, no busy state: the dialog stays as it was.
    EXPECT_EQ(dialog->parent(), director().runningScene());
    EXPECT_FALSE(shows("Wait a Moment...", dialog));
    EXPECT_EQ(count("Buy 100"), 12u);
}

TEST_F(ExchangeDialogTest, TheListOpensAtItsTopWithAGapBetweenGroups) {
    std::vector<ScreenRow> onScreen = rows();
    ASSERT_EQ(onScreen.size(), 12u);
    std::vector<float> steps;
    for (size_t i = 1; i < onScreen.size(); ++i) steps.push_back(onScreen[i - 1].middle - onScreen[i].middle);
    EXPECT_EQ(steps, (std::vector<float>{62, 62, 87, 62, 62, 87, 62, 62, 87, 62, 62}));

    // The top row's upper edge meets the view's: the button is centred 31
    // below the view's top edge.
    engine::Rect view = dialog->scrollView->worldBoundingBox();
    EXPECT_EQ(view.size.height, 500);
    EXPECT_FLOAT_EQ(onScreen.front().middle, view.maxY() - 31);

    // Without scrolling, the buttons inside the view take a tap and the
    // others, below it, take none.
    for (const ScreenRow& r : onScreen) {
        SCOPED_TRACE(r.left + " -> " + r.right);
        bool inView = r.middle > view.minY() && r.middle < view.maxY();
        sent.clear();
        tap(r.button);
        EXPECT_EQ(sent.size(), inView ? 1u : 0u);
    }
    EXPECT_GT(row("iron", "wood").middle, view.minY());
    EXPECT_LT(row("iron", "stone").middle, view.minY());
}

TEST_F(ExchangeDialogTest, TabTwentyFiveHundredThenIronForWoodSendsThatStep) {
    tap(item("u2500.png", dialog));
    exchange("iron", "wood");
    EXPECT_EQ(lastPath(), "resources/exchange/5/iron/wood/2500");
    EXPECT_EQ(count("Buy 2500"), 12u);
    EXPECT_EQ(count("Sell 2750"), 12u);
    EXPECT_EQ(count("Buy 100") + count("Sell 110"), 0u);
}

TEST_F(ExchangeDialogTest, EachTabShowsItsStepAndOneAndATenthOfItEverywhereAndSendsIt) {
    // Back to 100 last, so that a later tab does not keep the earlier step.
    struct Case {
        const char* tab;
        const char* buy;
        const char* sell;
        int amount;
    };
    const Case cases[] = {
        {"u500.png", "Buy 500", "Sell 550", 500},         {"u2500.png", "Buy 2500", "Sell 2750", 2500},
        {"u10000.png", "Buy 10000", "Sell 11000", 10000}, {"u50000.png", "Buy 50000", "Sell 55000", 50000},
        {"u100.png", "Buy 100", "Sell 110", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        tap(item(c.tab, dialog));
        EXPECT_EQ(dialog->amount, c.amount);
        // The step in use shows pressed in, and only it.
        for (engine::MenuItem* tab : dialog->tabButtons) EXPECT_EQ(tab->isEnabled(), tab->tag() != c.amount);
        EXPECT_EQ(count(c.buy), 12u);
        EXPECT_EQ(count(c.sell), 12u);
        // The biggest steps' figures keep clear of the button between them.
        for (const char* figure : {c.buy, c.sell}) {
            for (engine::Label* label : withText(figure, dialog)) {
                const engine::Rect box = label->worldBoundingBox();
                for (const ScreenRow& r : rows()) {
                    const engine::Rect button = r.button->worldBoundingBox();
                    if (std::abs(r.middle - box.midY()) > 1) continue;
                    EXPECT_TRUE(box.maxX() <= button.minX() || button.maxX() <= box.minX()) << figure;
                }
            }
        }
        exchange("stone", "crop");
        EXPECT_EQ(lastPath(), "resources/exchange/5/stone/crop/" + std::to_string(c.amount));
    }
}

TEST_F(ExchangeDialogTest, ASenderOutsideTheRowsOrTheStepsDoesNothing) {
    tap(item("u500.png", dialog));
    struct Case {
        const char* name;
        int tag;
    };
    // Tags next to the rows' 1 to 12 and the steps, and the action tag.
    const Case cases[] = {
        {"no tag", engine::kNoTag},  {"zero", 0},        {"thirteen", 13}, {"between steps", 1000},
        {"above the steps", 100000}, {"action tag", 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sender = engine::Node::create();
        sender->setTag(c.tag);
        sent.clear();
        dialog->doExchange(sender.get());
        dialog->changeMount(sender.get());
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(dialog->amount, 500);
        EXPECT_EQ(count("Buy 500"), 12u);
        EXPECT_EQ(count("Sell 550"), 12u);
    }
    dialog->doExchange(nullptr);
    dialog->changeMount(nullptr);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dialog->amount, 500);
}

}  // namespace
