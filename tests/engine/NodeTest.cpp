/*
 * Checks the node tree: lookup by tag and name, drawing order, entering and leaving the running
 * scene, removal, and conversion between node and world space. Small trees are built by hand, and
 * the results are read from return values, from a list that nodes fill when drawn, or from the
 * journal that probe nodes write. Ownership follows the unique_ptr: addChild takes it and returns
 * a borrowed pointer, and detachChild gives it back. The remove calls instead retire the node,
 * which stays readable until the director purges it at the end of a frame.
 */
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"

namespace {

using engine::kNoTag;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Transform;
using engine::Vec2;
using testing_support::Journal;
using testing_support::ProbeNode;

// A renderer that draws nothing and culls nothing.
class NullRenderer : public engine::Renderer {
  public:
    // Reaches from -1,000,000 to 1,000,000 on both axes, so no node in these tests lies outside
    // it. cullRect() returns the same area.
    Rect viewport() const override { return Rect(-1e6f, -1e6f, 2e6f, 2e6f); }
    void setDesignSize(Size) override {}
    Rect cullRect() const override { return viewport(); }
    void beginFrame(engine::Color) override {}
    void drawTexture(engine::Texture&, const Rect&, bool, const Rect&, engine::Color) override {}
    void fillRect(const Rect&, engine::Color) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    bool savePng(const std::string&) override { return false; }
    uint32_t readPixel(int, int) override { return 0; }
    int outputWidth() const override { return 0; }
    int outputHeight() const override { return 0; }
};

// A node that notes its name when drawn.
class DrawnNode : public Node {
  public:
    DrawnNode(std::string label, std::vector<std::string>& drawn) : label_(std::move(label)), drawn_(drawn) {
        setContentSize(Size(10, 10));
    }
    // Notes the call instead of painting, so the list ends up in the order in which visit()
    // reached the nodes.
    void draw(engine::Renderer&, const Transform&) override { drawn_.push_back(label_); }

  protected:
    bool drawsContent() const override { return true; }

  private:
    std::string label_;
    // Shared by all nodes of a test and not owned. It must outlive them, so a test declares the
    // list before its nodes.
    std::vector<std::string>& drawn_;
};

// Names in the order of children(). Tests compare the whole list, so a child in the wrong place
// fails as well as a missing one.
std::vector<std::string> namesOf(Node& parent) {
    std::vector<std::string> names;
    for (const auto& child : parent.children()) names.push_back(child->name());
    return names;
}

std::unique_ptr<Node> named(const std::string& name) {
    auto node = Node::create();
    node->setName(name);
    return node;
}

class NodeTest : public testing_support::EngineTest {};

TEST_F(NodeTest, UntaggedNodesAreNotFoundByTagZero) {
    // If the two were equal, a search for tag 0 would match every node that was never given a tag.
    EXPECT_NE(kNoTag, 0);
    EXPECT_EQ(Node::create()->tag(), kNoTag);

    auto parent = Node::create();
    // Added before the child tagged 0, so a search that mistook an untagged node for tag 0 would
    // meet this one first.
    parent->addChild(named("untagged"));
    // The numbers after the node are its z-order and its tag, both 0 here.
    parent->addChild(named("zero"), 0, 0);
    auto own = named("own");
    own->setTag(7);
    own->setLocalZOrder(3);
    Node* kept = parent->addChild(std::move(own));
    EXPECT_EQ(kept->tag(), 7);  // addChild without a tag keeps the child's own
    EXPECT_EQ(kept->localZOrder(), 3);

    ASSERT_NE(parent->findChildByTag(0), nullptr);
    EXPECT_EQ(parent->findChildByTag(0)->name(), "zero");
    EXPECT_EQ(parent->findChildByTag(7), kept);
    EXPECT_EQ(parent->findChildByTag(8), nullptr);
    // Joining a parent without naming a tag must not turn "no tag" into 0.
    EXPECT_EQ(parent->findChildByName("untagged")->tag(), kNoTag);
    EXPECT_EQ(parent->findChildByName("missing"), nullptr);

    EXPECT_TRUE(parent->removeChildByTag(0));
    // The second call finds nothing with tag 0 and says so. The untagged child must survive both
    // calls, as the list of names below confirms.
    EXPECT_FALSE(parent->removeChildByTag(0));
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"untagged", "own"}));
}

struct OrderCase {
    const char* title;
    std::vector<int> zOrders;                // of children "a", "b", ... in insertion order
    std::vector<std::pair<int, int>> later;  // (child index, new z) applied after insertion
    // Includes "parent", since the parent's own draw() falls between its negative children and the
    // others.
    std::vector<std::string> drawOrder;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.title; }

class NodeOrderTest : public NodeTest, public ::testing::WithParamInterface<OrderCase> {};

// The parent draws itself after its negative children and before the rest.
TEST_P(NodeOrderTest, ChildrenAreDrawnByZThenInsertion) {
    const OrderCase& c = GetParam();
    std::vector<std::string> drawn;
    DrawnNode parent("parent", drawn);
    std::vector<Node*> kids;
    for (size_t i = 0; i < c.zOrders.size(); ++i) {
        // Turns the index into a one-letter name: 0 gives "a", 1 gives "b", and so on.
        std::string label(1, static_cast<char>('a' + i));
        auto child = std::make_unique<DrawnNode>(label, drawn);
        child->setName(label);
        // Pointers are kept in insertion order, because the indices in c.later refer to that order
        // whatever the parent does with its own list.
        kids.push_back(parent.addChild(std::move(child), c.zOrders[i]));
    }
    // Changes z on children already in place, so the parent has to sort again before the visit.
    for (auto [index, z] : c.later) kids[index]->setLocalZOrder(z);

    NullRenderer renderer;
    parent.visit(renderer, Transform{});
    EXPECT_EQ(drawn, c.drawOrder);
}

// In "z" the children a to d have 2, -1, 0 and -3, so d and b come before the parent, then c and
// a. In "ties" b and d share 0 and a and c share 1, and each pair keeps its insertion order. In
// "changed" a rises to 1 and c drops to -1, which leaves b alone at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeOrderTest,
    ::testing::Values(OrderCase{"insertion", {0, 0, 0}, {}, {"parent", "a", "b", "c"}},
                      OrderCase{"z", {2, -1, 0, -3}, {}, {"d", "b", "parent", "c", "a"}},
                      OrderCase{"ties", {1, 0, 1, 0}, {}, {"parent", "b", "d", "a", "c"}},
                      OrderCase{"changed", {0, 0, 0}, {{0, 1}, {2, -1}}, {"c", "parent", "b", "a"}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(NodeTest, AChildMovedToAnotherParentComesLast) {
    auto a = Node::create();
    auto b = Node::create();
    a->addChild(named("x"));
    b->addChild(named("y"));
    b->addChild(named("z"));
    // detachChild returns ownership to the caller, and the node is left with no parent, ready for
    // another.
    std::unique_ptr<Node> x = a->detachChild(a->findChildByName("x"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->parent(), nullptr);
    EXPECT_EQ(a->childCount(), 0u);
    // Its place depends on when it joins this parent: x goes behind y and z although it was
    // created before them.
    b->addChild(std::move(x));
    EXPECT_EQ(namesOf(*b), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(a->detachChild(b->findChildByName("y")), nullptr);  // not a's child
}

TEST_F(NodeTest, JoiningAndLeavingTheRunningSceneNotifiesTheWholeSubtree) {
    engine::Scene& scene = runScene();
    auto dialog = ProbeNode::create("dialog", journal);
    // The subtree is put together off the scene, where adding a child notifies nobody.
    dialog->addChild(ProbeNode::create("button", journal));
    EXPECT_TRUE(journal.empty());  // not on a running scene yet

    Node* raw = scene.addChild(std::move(dialog));
    // Entering runs from the top down: the dialog first, then the button inside it.
    EXPECT_EQ(journal, (Journal{"dialog+enter", "button+enter"}));
    EXPECT_TRUE(raw->isRunning());
    EXPECT_TRUE(raw->children().front()->isRunning());

    // A child added to a node that is already running enters at once, with no need to add the
    // parent again.
    raw->addChild(ProbeNode::create("late", journal));
    EXPECT_EQ(journal.back(), "late+enter");

    journal.clear();
    raw->removeFromParent();
    // Leaving runs the other way from entering: the children in their order, then the dialog that
    // holds them.
    EXPECT_EQ(journal, (Journal{"button-exit", "late-exit", "dialog-exit"}));
    // Reading the node here is allowed because a removed node is retired, not destroyed on the
    // spot.
    EXPECT_FALSE(raw->isRunning());
}

// The ways a node can leave its parent.
struct RemovalCase {
    const char* title;
    // Receives both nodes, because some ways start from the child and others from its parent.
    void (*remove)(Node& parent, Node& child);
};

void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.title; }

class NodeRemovalTest : public NodeTest, public ::testing::WithParamInterface<RemovalCase> {};

// A removed node stops at once but its memory lasts until the frame ends, so
// that code still running on it (its own callback) stays safe.
TEST_P(NodeRemovalTest, ARemovedNodeStopsAtOnceAndDiesAtTheEndOfTheFrame) {
    engine::Scene& scene = runScene();
    Node* parent = scene.addChild(Node::create());
    auto probe = ProbeNode::create("child", journal);
    // The tag that the removeChildByTag case looks for; the other cases ignore it.
    probe->setTag(4);
    int ticks = 0;
    int touches = 0;
    probe->schedule([&ticks](float) { ++ticks; }, 0, "tick");
    auto listener = engine::TouchListener::create();
    listener->onBegan = [&touches](engine::Touch&, engine::Event&) {
        ++touches;
        // Counts the touch without claiming it, so no touch stays tied to this listener after a
        // tap.
        return false;
    };
    // Bound to the node before the node is on the scene; the listener follows it when it joins.
    dispatcher().addListener(listener, probe.get());
    Node* child = parent->addChild(std::move(probe));

    director().frame(0.1f);
    tap(Vec2(10, 10));
    // Fatal checks: unless timer and listener have both worked once, finding them silent after the
    // removal would prove nothing.
    ASSERT_EQ(ticks, 1);
    ASSERT_EQ(touches, 1);

    GetParam().remove(*parent, *child);
    EXPECT_TRUE(journaled("child-exit"));
    EXPECT_FALSE(journaled("child~"));
    EXPECT_FALSE(child->isRunning());  // still readable: not destroyed yet
    EXPECT_EQ(parent->childCount(), 0u);
    // Removal also takes the listener out of the dispatcher, unlike detachChild, which leaves it
    // registered.
    EXPECT_FALSE(listener->isRegistered());
    tap(Vec2(10, 10));
    EXPECT_EQ(touches, 1);

    // This frame does two jobs: the timer must stay silent during it, so ticks remains 1, and its
    // end must destroy the node.
    director().frame(0.1f);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(journaled("child~"));
}

// All four must leave the same state behind. removeAllChildren fits in because the parent has just
// this one child.
INSTANTIATE_TEST_SUITE_P(
    Ways, NodeRemovalTest,
    ::testing::Values(
        RemovalCase{"removeFromParent", [](Node&, Node& child) { child.removeFromParent(); }},
        RemovalCase{"removeChild", [](Node& parent, Node& child) { parent.removeChild(&child); }},
        RemovalCase{"removeChildByTag", [](Node& parent, Node&) { parent.removeChildByTag(4); }},
        RemovalCase{"removeAllChildren", [](Node& parent, Node&) { parent.removeAllChildren(); }}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(NodeTest, RemoveAllChildrenRetiresEveryChild) {
    engine::Scene& scene = runScene();
    for (const char* label : {"a", "b", "c"}) scene.addChild(ProbeNode::create(label, journal));
    scene.removeAllChildren();
    EXPECT_EQ(scene.childCount(), 0u);
    for (const char* label : {"a", "b", "c"}) {
        EXPECT_TRUE(journaled(std::string(label) + "-exit"));
        // Retired but not yet destroyed, and that holds for every child rather than just the first
        // or last.
        EXPECT_FALSE(journaled(std::string(label) + "~"));
    }
    // Called directly instead of running a frame, which shows that this step alone destroys the
    // retired nodes.
    director().purgeRetired();
    for (const char* label : {"a", "b", "c"}) EXPECT_TRUE(journaled(std::string(label) + "~"));
}

// A node detached without clean-up keeps its listeners: they sleep while it
// is off the scene and wake when it comes back.
TEST_F(NodeTest, ADetachedNodeKeepsItsListenersForItsReturn) {
    engine::Scene& scene = runScene();
    auto node = Node::create();
    int touches = 0;
    auto listener = engine::TouchListener::create();
    listener->onBegan = [&touches](engine::Touch&, engine::Event&) {
        ++touches;
        return false;
    };
    dispatcher().addListener(listener, node.get());
    Node* raw = scene.addChild(std::move(node));

    // The test now owns the node, so it is neither on the scene nor retired.
    std::unique_ptr<Node> held = scene.detachChild(raw);
    tap(Vec2(1, 1));
    EXPECT_EQ(touches, 0);
    // Still registered although the tap did not reach it: being off the scene only puts the
    // listener to sleep.
    EXPECT_TRUE(listener->isRegistered());

    // Coming back is enough to wake the listener; nothing registers it a second time.
    scene.addChild(std::move(held));
    tap(Vec2(1, 1));
    EXPECT_EQ(touches, 1);
}

struct SpaceCase {
    const char* title;
    Vec2 parentPosition, parentAnchor;
    Size parentSize;
    float parentScale;
    Vec2 childPosition, childAnchor;
    Size childSize;
    float childScaleX, childScaleY;
    Vec2 local;        // a point in the child's space
    Vec2 world;        // where it lies in the world
    Rect boundingBox;  // the child's, in the parent's space
    Rect worldBox;     // the child's, in the world
};

void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.title; }

class NodeSpaceTest : public NodeTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(NodeSpaceTest, ConvertsBetweenNodeAndWorld) {
    const SpaceCase& c = GetParam();
    auto root = Node::create();
    root->setPosition(5, 7);  // a grandparent moved too, so that the whole chain counts
    Node* parent = root->addChild(Node::create());
    parent->setPosition(c.parentPosition);
    parent->setAnchor(c.parentAnchor);
    parent->setContentSize(c.parentSize);
    parent->setScale(c.parentScale);
    Node* child = parent->addChild(Node::create());
    child->setPosition(c.childPosition);
    child->setAnchor(c.childAnchor);
    child->setContentSize(c.childSize);
    child->setScale(c.childScaleX, c.childScaleY);

    // On each axis a point p becomes position + scale · (p - anchor · size), first for the child,
    // then for the parent, and the root adds 5 or 7. For the scaled child at (0, 0), x is 100 + 2
    // · (0 - 20) = 60 and y is 100 + 3 · (0 - 10) = 70, which gives (65, 77) in the world.
    Vec2 world = child->convertToWorldSpace(c.local);
    EXPECT_FLOAT_EQ(world.x, c.world.x);
    EXPECT_FLOAT_EQ(world.y, c.world.y);
    // Starts from the expected world point, not the one just computed, so an error in one
    // direction cannot cancel out in the other.
    Vec2 back = child->convertToNodeSpace(c.world);
    EXPECT_FLOAT_EQ(back.x, c.local.x);
    EXPECT_FLOAT_EQ(back.y, c.local.y);
    // This box includes the child's own scale and anchor but nothing of its parent's; the world
    // box below adds the parent and the root. For the mirrored child x runs from 50 back to 40, so
    // the box starts at 40 and is 10 wide.
    EXPECT_EQ(child->boundingBox(), c.boundingBox);
    EXPECT_EQ(child->worldBoundingBox(), c.worldBox);
}

// World = root (5, 7) + parent's transform of the child's transform.
INSTANTIATE_TEST_SUITE_P(Cases, NodeSpaceTest,
                         ::testing::Values(SpaceCase{"plain",
                                                     {10, 20},
                                                     {0, 0},
                                                     {100, 100},
                                                     1,
                                                     {30, 40},
                                                     {0, 0},
                                                     {50, 60},
                                                     1,
                                                     1,
                                                     {1, 2},
                                                     {46, 69},
                                                     {30, 40, 50, 60},
                                                     {45, 67, 50, 60}},
                                           // The child's centre sits on its position.
                                           SpaceCase{"anchored child",
                                                     {0, 0},
                                                     {0, 0},
                                                     {0, 0},
                                                     1,
                                                     {100, 100},
                                                     {0.5f, 0.5f},
                                                     {40, 20},
                                                     1,
                                                     1,
                                                     {20, 10},
                                                     {105, 107},
                                                     {80, 90, 40, 20},
                                                     {85, 97, 40, 20}},
                                           // Scaling happens around the anchor.
                                           SpaceCase{"scaled child",
                                                     {0, 0},
                                                     {0, 0},
                                                     {0, 0},
                                                     1,
                                                     {100, 100},
                                                     {0.5f, 0.5f},
                                                     {40, 20},
                                                     2,
                                                     3,
                                                     {0, 0},
                                                     {65, 77},
                                                     {60, 70, 80, 60},
                                                     {65, 77, 80, 60}},
                                           // A parent anchored at its centre and doubled: its origin lies at
                                           // (200 - 2·50, 300 - 2·25) = (100, 250) in the root.
                                           SpaceCase{"scaled anchored parent",
                                                     {200, 300},
                                                     {0.5f, 0.5f},
                                                     {100, 50},
                                                     2,
                                                     {10, 10},
                                                     {0, 0},
                                                     {5, 5},
                                                     1,
                                                     1,
                                                     {1, 1},
                                                     {127, 279},
                                                     {10, 10, 5, 5},
                                                     {125, 277, 10, 10}},
                                           // A mirrored child still has a box with a positive size.
                                           SpaceCase{"mirrored child",
                                                     {0, 0},
                                                     {0, 0},
                                                     {0, 0},
                                                     1,
                                                     {50, 50},
                                                     {0, 0},
                                                     {10, 10},
                                                     -1,
                                                     1,
                                                     {10, 0},
                                                     {45, 57},
                                                     {40, 50, 10, 10},
                                                     {45, 57, 10, 10}}),
                         [](const auto& info) {
                             // Some titles contain spaces, which GoogleTest does not accept in
                             // test names, so "scaled child" becomes scaled_child.
                             std::string name = info.param.title;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

}  // namespace
