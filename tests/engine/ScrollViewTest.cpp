#include "engine/ScrollView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "HeadlessFixture.h"
#include "engine/Menu.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace {

using engine::Color;
using engine::Menu;
using engine::MenuItem;
using engine::Node;
using engine::Rect;
using engine::ScrollView;
using engine::Size;
using engine::Vec2;
using testing_support::sameColor;

// The list used throughout: a 400 × 300 view at (100, 200) whose rows are
// 400 × 50, stacked from the bottom up and opened at the top.
constexpr Vec2 kViewOrigin(100, 200);
constexpr Size kViewSize(400, 300);
constexpr float kRowHeight = 50;
constexpr Vec2 kInside(300, 350);  // the view's centre, in the world

// A row that counts how often it is visited and drawn.
class CountingRow : public Node {
  public:
    int visits = 0;
    int draws = 0;
    void visit(engine::Renderer& renderer, const engine::Transform& parentToWorld) override {
        ++visits;
        Node::visit(renderer, parentToWorld);
    }
    void draw(engine::Renderer&, const engine::Transform&) override { ++draws; }

  protected:
    bool drawsContent() const override { return true; }
};

// A row filled with one colour.
class ColorRow : public Node {
  public:
    explicit ColorRow(Color color) : color_(color) {}
    void draw(engine::Renderer& renderer, const engine::Transform& nodeToWorld) override {
        Size s = contentSize();
        renderer.fillRect(nodeToWorld.apply(Rect(0, 0, s.width, s.height)), color_);
    }

  protected:
    bool drawsContent() const override { return true; }

  private:
    Color color_;
};

class ScrollViewTest : public testing_support::HeadlessTest {
  protected:
    using RowMaker = std::function<std::unique_ptr<Node>(int index)>;

    static std::unique_ptr<Node> plainRow(int) { return Node::create(); }

    // A list of `count` rows at the top, on a fresh running scene.
    ScrollView* addList(int count, const RowMaker& makeRow = plainRow) {
        engine::Scene& scene = runScene();
        auto container = Node::create();
        for (int i = 0; i < count; ++i) {
            auto row = makeRow(i);
            row->setContentSize(Size(kViewSize.width, kRowHeight));
            row->setPosition(0, i * kRowHeight);
            container->addChild(std::move(row));
        }
        container->setContentSize(Size(kViewSize.width, count * kRowHeight));
        auto view = ScrollView::create(kViewSize, std::move(container));
        view->setPosition(kViewOrigin);
        view->setDirection(ScrollView::Direction::Vertical);
        view->setContentOffset(Vec2(0, kViewSize.height - count * kRowHeight));
        return scene.addChild(std::move(view));
    }

    engine::EventDispatcher& input() { return director_().eventDispatcher(); }

    // A finger that goes down, moves in steps by `by` in all and stays down.
    void press(Vec2 at, Vec2 by, int steps = 4) {
        input().touchBegan(at);
        for (int i = 1; i <= steps; ++i) input().touchMoved(at + by * (static_cast<float>(i) / steps));
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i) director_().frame(1.f / 60);
    }
    // A quick upward swipe, 30 points a frame, lifted while still moving.
    void quickSwipe() {
        input().touchBegan(kInside);
        for (int i = 1; i <= 5; ++i) {
            input().touchMoved(kInside + Vec2(0, 30.f * i));
            runFrames(1);
        }
        input().touchEnded(kInside + Vec2(0, 150));
    }
};

TEST_F(ScrollViewTest, BoundsOfTallAndShortContent) {
    ScrollView* tall = addList(20);
    EXPECT_EQ(tall->minContainerOffset(), Vec2(0, -700));
    EXPECT_EQ(tall->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(tall->contentOffset(), Vec2(0, -700));
    EXPECT_EQ(tall->contentSize(), kViewSize);

    // A short list sits at the top, so both bounds are its top placement.
    ScrollView* shortList = addList(2);
    EXPECT_EQ(shortList->minContainerOffset(), Vec2(0, 200));
    EXPECT_EQ(shortList->maxContainerOffset(), Vec2(0, 200));
}

TEST_F(ScrollViewTest, WithoutBounceADragStopsExactlyAtEitherEnd) {
    ScrollView* view = addList(20);
    view->setBounceable(false);

    // Pulling the top of the list further down goes nowhere.
    press(kInside, Vec2(0, -150));
    EXPECT_EQ(view->contentOffset(), Vec2(0, -700));
    // Pushing up goes to the bottom end and no further.
    input().touchMoved(kInside + Vec2(0, 900));
    EXPECT_EQ(view->contentOffset(), Vec2(0, 0));
    // Coming back moves at once: the overshoot of the finger is not owed.
    input().touchMoved(kInside + Vec2(0, 800));
    EXPECT_EQ(view->contentOffset(), Vec2(0, -100));
    input().touchEnded(kInside + Vec2(0, 800));
    runFrames(30);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -100));
}

TEST_F(ScrollViewTest, WithBounceAnOvershootIsHeldAndSpringsBackAfterRelease) {
    struct Case {
        float startY, fingerDy, bound;
    };
    // Past the top end (content pulled down) and past the bottom end.
    for (Case c : {Case{-700, -150, -700}, Case{0, 150, 0}}) {
        SCOPED_TRACE(c.fingerDy);
        ScrollView* view = addList(20);
        view->setContentOffset(Vec2(0, c.startY));
        press(kInside, Vec2(0, c.fingerDy));
        float overshoot = view->contentOffset().y - c.bound;
        EXPECT_GT(std::abs(overshoot), 20) << "follows the finger past the end";
        EXPECT_LT(std::abs(overshoot), 150) << "with resistance";
        EXPECT_EQ(overshoot > 0, c.fingerDy > 0);

        runFrames(20);
        EXPECT_FLOAT_EQ(view->contentOffset().y - c.bound, overshoot) << "held while the finger stays";

        input().touchEnded(kInside + Vec2(0, c.fingerDy));
        runFrames(1);
        EXPECT_NE(view->contentOffset().y, c.bound) << "springs back over some frames";
        runFrames(30);
        EXPECT_EQ(view->contentOffset(), Vec2(0, c.bound));
    }
}

TEST_F(ScrollViewTest, AMarginLetsTheOffsetGoThatFarPastEachEnd) {
    struct Case {
        const char* note;
        int rows;
        Size margin;
        Vec2 min, max;
    };
    const Case cases[] = {
        {"a tall list: 30 points past its top and its bottom", 20, {0, 30}, {0, -730}, {0, 30}},
        {"a short list with the margin that centres it: both bounds there", 2, {0, 100}, {0, 100}, {0, 100}},
        {"a short list with a small margin keeps to the top of its padding", 2, {0, 20}, {0, 180}, {0, 180}},
        {"across too: a list as wide as the view moves 25 either way", 20, {25, 0}, {-25, -700}, {25, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ScrollView* view = addList(c.rows);
        view->setMargin(c.margin);
        EXPECT_EQ(view->minContainerOffset(), c.min);
        EXPECT_EQ(view->maxContainerOffset(), c.max);
    }

    // A drag stops at the margin, and a bouncing view springs back to it.
    for (bool bounce : {false, true}) {
        SCOPED_TRACE(bounce ? "bouncing" : "not bouncing");
        ScrollView* view = addList(20);
        view->setMargin(Size(0, 30));
        view->setBounceable(bounce);
        view->setContentOffset(Vec2(0, -20));
        press(kInside, Vec2(0, 120));
        input().touchEnded(kInside + Vec2(0, 120));
        runFrames(30);
        EXPECT_EQ(view->contentOffset(), Vec2(0, 30));
    }
}

TEST_F(ScrollViewTest, AShortListKeepsItsTopPlacement) {
    for (bool bounce : {false, true}) {
        for (float dy : {-120.f, 120.f}) {
            SCOPED_TRACE(testing::Message() << "bounce " << bounce << ", dy " << dy);
            ScrollView* view = addList(3);
            view->setBounceable(bounce);
            ASSERT_EQ(view->contentOffset(), Vec2(0, 150));
            press(kInside, Vec2(0, dy));
            input().touchEnded(kInside + Vec2(0, dy));
            runFrames(30);
            EXPECT_EQ(view->contentOffset(), Vec2(0, 150));
        }
    }
}

TEST_F(ScrollViewTest, ATapFiresTheButtonAndADragOnlyScrolls) {
    int fired = 0;
    // Every row has a button of 80 × 40 at its right end.
    auto rowWithButton = [&fired](int) {
        auto row = Node::create();
        auto picture = engine::Sprite::createWithFrame(testing_support::solidFrame(80, 40, 0xff2080c0));
        auto item = MenuItem::create(std::move(picture), nullptr, nullptr, [&fired](Node*) { ++fired; });
        item->setPosition(340, 25);
        row->addChild(Menu::create(std::move(item)));
        return row;
    };
    ScrollView* view = addList(20, rowWithButton);
    view->setContentOffset(Vec2(0, -300));
    const Vec2 button(kViewOrigin.x + 340, kViewOrigin.y + 125);  // a button's centre, in the world

    struct Case {
        Vec2 move;
        int fires;
        float scrolled;
    };
    for (Case c : {Case{{0, 0}, 1, 0}, Case{{0, 5}, 1, 0}, Case{{4, -4}, 1, 0}, Case{{0, 15}, 0, 15},
                   Case{{0, -40}, 0, -40}}) {
        SCOPED_TRACE(testing::Message() << "move " << c.move.x << ", " << c.move.y);
        fired = 0;
        view->setContentOffset(Vec2(0, -300));
        input().touchBegan(button);
        input().touchMoved(button + c.move);
        EXPECT_EQ(view->isDragging(), c.fires == 0);
        input().touchEnded(button + c.move);
        EXPECT_EQ(fired, c.fires);
        EXPECT_EQ(view->contentOffset(), Vec2(0, -300 + c.scrolled));
        runFrames(1);
    }

    // After a drag took a touch from it, the menu still answers taps.
    view->setContentOffset(Vec2(0, -300));
    fired = 0;
    input().touchBegan(button);
    input().touchEnded(button);
    EXPECT_EQ(fired, 1);
}

TEST_F(ScrollViewTest, AHorizontalViewIgnoresVerticalDrags) {
    engine::Scene& scene = runScene();
    auto container = Node::create();
    container->setContentSize(Size(1200, 300));
    ScrollView* view = scene.addChild(ScrollView::create(kViewSize, std::move(container)));
    view->setPosition(kViewOrigin);
    view->setDirection(ScrollView::Direction::Horizontal);
    EXPECT_EQ(view->minContainerOffset(), Vec2(-800, 0));

    press(kInside, Vec2(0, -120));
    EXPECT_FALSE(view->isDragging()) << "vertical travel does not count";
    EXPECT_EQ(view->contentOffset(), Vec2(0, 0));
    // The same finger turning sideways scrolls sideways only.
    input().touchMoved(kInside + Vec2(-100, -200));
    EXPECT_EQ(view->contentOffset(), Vec2(-100, 0));
    input().touchEnded(kInside + Vec2(-100, -200));
}

TEST_F(ScrollViewTest, ClaimsOnlyTouchesThatBeginInsideAVisibleView) {
    ScrollView* view = addList(20);
    struct Case {
        Vec2 at;
        bool visible;
        bool claimed;
    };
    for (Case c : {Case{kInside, true, true}, Case{Vec2(90, 350), true, false},
                   Case{Vec2(300, 510), true, false}, Case{kInside, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y << (c.visible ? "" : " hidden"));
        view->parent()->setVisible(c.visible);
        input().touchBegan(c.at);
        EXPECT_EQ(input().isTouchDown(), c.claimed);
        input().touchEnded(c.at);
    }
}

TEST_F(ScrollViewTest, RowsOutsideTheViewAreNotVisited) {
    std::vector<CountingRow*> rows;
    ScrollView* view = addList(200, [&rows](int) {
        auto row = std::make_unique<CountingRow>();
        rows.push_back(row.get());
        return row;
    });
    // Rows 193 and 199 are cut by the view's edges, 194 to 198 show whole.
    view->setContentOffset(Vec2(0, -9675));
    drawFrame();
    for (int i = 0; i < 200; ++i) {
        bool shows = i >= 193;
        ASSERT_EQ(rows[i]->visits, shows ? 1 : 0) << "row " << i;
        ASSERT_EQ(rows[i]->draws, shows ? 1 : 0) << "row " << i;
    }

    // Scrolled to the bottom, the first six rows show; row 6 only touches the edge.
    view->setContentOffset(Vec2(0, 0));
    drawFrame();
    EXPECT_EQ(rows[0]->visits, 1);
    EXPECT_EQ(rows[5]->visits, 1);
    EXPECT_EQ(rows[6]->visits, 0);
    EXPECT_EQ(rows[199]->visits, 1);
}

TEST_F(ScrollViewTest, ChildrenWithoutASizeAreVisitedWhereverTheyStand) {
    ScrollView* view = addList(20);
    // A holder at the container's origin (as a menu of every row's button
    // would be) whose child shows at the top of the list.
    auto holder = Node::create();
    auto* counted = holder->addChild(std::make_unique<CountingRow>());
    counted->setContentSize(Size(100, 50));
    counted->setPosition(0, 950);
    view->container()->addChild(std::move(holder));
    drawFrame();
    EXPECT_EQ(counted->draws, 1);
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheView) {
    engine::Scene& scene = runScene();
    auto container = Node::create();
    container->setContentSize(kViewSize);
    // A red row that reaches past the view's top and right edges.
    auto* row = container->addChild(std::make_unique<ColorRow>(Color(255, 0, 0)));
    row->setContentSize(Size(600, 100));
    row->setPosition(0, 250);
    auto* view = scene.addChild(ScrollView::create(kViewSize, std::move(container)));
    view->setPosition(kViewOrigin);
    drawFrame();

    EXPECT_TRUE(sameColor(pixelAt(300, 475), Color(255, 0, 0))) << "inside the view";
    EXPECT_TRUE(sameColor(pixelAt(300, 530), Color(0, 0, 0))) << "above the view";
    EXPECT_TRUE(sameColor(pixelAt(540, 475), Color(0, 0, 0))) << "right of the view";
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterAFewFrames) {
    ScrollView* view = addList(20);
    view->setContentOffset(Vec2(0, -100), true);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -700));
    runFrames(3);
    float midway = view->contentOffset().y;
    EXPECT_GT(midway, -700);
    EXPECT_LT(midway, -100);
    runFrames(20);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -100));
    EXPECT_FALSE(view->isMoving());
}

TEST_F(ScrollViewTest, AFlingGlidesOnAndComesToRestWithinBounds) {
    for (bool bounce : {false, true}) {
        SCOPED_TRACE(bounce ? "bouncing" : "not bouncing");
        ScrollView* view = addList(20);
        view->setBounceable(bounce);
        view->setContentOffset(Vec2(0, -600));
        quickSwipe();
        float released = view->contentOffset().y;
        EXPECT_FLOAT_EQ(released, -450);
        runFrames(5);
        EXPECT_GT(view->contentOffset().y, released + 30) << "keeps going after the finger left";
        runFrames(240);
        EXPECT_FALSE(view->isMoving());
        float rest = view->contentOffset().y;
        EXPECT_LE(rest, 0);
        EXPECT_GE(rest, -700);

        // A finger that stops before lifting leaves the content still.
        view->setContentOffset(Vec2(0, -600));
        input().touchBegan(kInside);
        input().touchMoved(kInside + Vec2(0, 60));
        runFrames(1);
        runFrames(30);
        input().touchEnded(kInside + Vec2(0, 60));
        runFrames(10);
        EXPECT_EQ(view->contentOffset(), Vec2(0, -540));
    }
}

TEST_F(ScrollViewTest, WithoutGlidingAQuickReleaseLeavesTheContentWhereTheFingerLetGo) {
    ScrollView* view = addList(20);
    view->setGlides(false);
    view->setContentOffset(Vec2(0, -600));
    quickSwipe();  // the swipe that glides on above
    EXPECT_FALSE(view->isMoving());
    runFrames(60);
    EXPECT_EQ(view->contentOffset(), Vec2(0, -450)) << "exactly the finger's travel";
}

}  // namespace
