/*
 * Sends touches, key presses and custom events through the dispatcher and checks which listeners
 * hear them, in what order and until when. Most listeners append a label to the inherited journal,
 * so a test states its expectation as one exact sequence that covers order, omissions and repeats
 * together. The tests first run a scene or register listeners, then raise events, and clear the
 * journal between steps when a later comparison should start afresh. Parameterized suites repeat
 * one test body over several ways to claim a touch, rebuild a screen, remove a listener or end its
 * owner. Where nodes are removed or scenes replaced, the director has to apply the change or purge
 * before destruction can be checked.
 */
#include "engine/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"

namespace {

using engine::Event;
using engine::KeyCode;
using engine::KeyEvent;
using engine::Node;
using engine::Touch;
using engine::TouchListener;
using engine::Vec2;
using testing_support::Journal;

// The spies ignore the touch they are given, so these points decide nothing about who hears; the
// move merely lies 20 units along x from the press.
constexpr Vec2 kDown(100, 100);
constexpr Vec2 kMove(120, 100);

// What a spying touch listener does when a touch goes down.
enum class OnBegan { Declines, Claims, Stops };

// The callbacks built here capture the fixture to reach its journal, so they may run only while
// the fixture lives.
class EventDispatcherTest : public testing_support::EngineTest {
  protected:
    // A touch listener that writes "label" when a touch goes down and
    // "label:moved", "label:ended", "label:cancelled" afterwards.
    std::shared_ptr<TouchListener> spy(const std::string& label, OnBegan onBegan = OnBegan::Declines,
                                       bool swallows = false) {
        // Claiming and swallowing are separate settings: the flag is fixed on the listener here,
        // while the claim is decided by what onBegan returns for each touch.
        auto listener = TouchListener::create();
        listener->swallowTouches = swallows;
        // The label and the behaviour are captured by value because the arguments of spy() are
        // gone by the time a touch arrives.
        listener->onBegan = [this, label, onBegan](Touch&, Event& event) {
            journal.push_back(label);
            // Stops ends the dispatch and still returns false below, so such a touch is both cut
            // short and unclaimed.
            if (onBegan == OnBegan::Stops) event.stopPropagation();
            return onBegan == OnBegan::Claims;
        };
        listener->onMoved = [this, label](Touch&, Event&) { journal.push_back(label + ":moved"); };
        listener->onEnded = [this, label](Touch&, Event&) { journal.push_back(label + ":ended"); };
        listener->onCancelled = [this, label](Touch&, Event&) { journal.push_back(label + ":cancelled"); };
        return listener;
    }

    // A child of the parent whose spy has the node's scene-graph priority.
    Node* spyNode(Node& parent, const std::string& label, int z = 0, OnBegan onBegan = OnBegan::Declines,
                  bool swallows = false) {
        auto node = Node::create();
        node->setName(label);
        // The listener is tied to the node before the node has a parent. Moving the smart pointer
        // into addChild() hands over ownership without moving the node itself, so the registered
        // address stays right.
        dispatcher().addListener(spy(label, onBegan, swallows), node.get());
        return parent.addChild(std::move(node), z);
    }

    // Runs one touch from start to end. A claiming spy adds up to three entries for it, a
    // declining one just its bare label.
    void touch() {
        dispatcher().touchBegan(kDown);
        dispatcher().touchMoved(kMove);
        dispatcher().touchEnded(kMove);
    }

    // Keys other than Back leave no entry. There is no claim as with touches: a listener keeps the
    // key from those after it by stopping propagation.
    std::shared_ptr<engine::KeyboardListener> backKeySpy(const std::string& label, bool stops) {
        auto listener = engine::KeyboardListener::create();
        listener->onPressed = [this, label, stops](KeyEvent& key) {
            if (key.key != KeyCode::Back) return;
            journal.push_back(label);
            if (stops) key.stopPropagation();
        };
        return listener;
    }

    // Static so that ReloadTest::raise(), which is static too, can call it.
    static void pressBack() {
        KeyEvent key;
        key.key = KeyCode::Back;
        dispatcher().keyPressed(key);
    }
};

// Listeners hear in the reverse of the draw order, however deep their nodes.
TEST_F(EventDispatcherTest, TheNodeDrawnOnTopHearsFirst) {
    // Every spy in this test declines, so the touch travels through the whole list and the journal
    // shows the complete order.
    engine::Scene& scene = runScene();
    dispatcher().addListener(spy("scene"), &scene);
    Node* a = spyNode(scene, "A");
    spyNode(*a, "A1");
    // A negative z puts A2 beneath its own parent's picture but still above the scene's, so it
    // hears after A and before the scene.
    spyNode(*a, "A2", -1);
    Node* b = spyNode(scene, "B");
    spyNode(*b, "B1");
    spyNode(scene, "C", -1);

    // Drawn: C (below the scene's own picture), scene, A2, A, A1, B, B1.
    dispatcher().touchBegan(kDown);
    EXPECT_EQ(journal, (Journal{"B1", "B", "A1", "A", "A2", "scene", "C"}));

    journal.clear();
    // Raising A carries its whole subtree over B's. No listener is registered again, so the order
    // has to follow the tree as it is at the next touch.
    a->setLocalZOrder(5);  // now drawn: C, scene, B, B1, A2, A, A1
    dispatcher().touchBegan(kDown);
    EXPECT_EQ(journal, (Journal{"A1", "A", "A2", "B1", "B", "scene", "C"}));
}

// Negative priorities come before the scene-graph listeners and positive ones after them. The
// listeners are added out of numeric order, so order of registration alone could not give the
// expected list; it decides only between +1 and 0, which share priority 1.
TEST_F(EventDispatcherTest, FixedPrioritiesHearAroundTheNodesLowestFirst) {
    engine::Scene& scene = runScene();
    dispatcher().addListener(spy("+3"), 3);
    dispatcher().addListener(spy("-1"), -1);
    spyNode(scene, "node");
    dispatcher().addListener(spy("+1"), 1);
    dispatcher().addListener(spy("-5"), -5);
    dispatcher().addListener(spy("0"), 0);  // taken as 1, after the +1 added before it

    dispatcher().touchBegan(kDown);
    EXPECT_EQ(journal, (Journal{"-5", "-1", "node", "+1", "0", "+3"}));
}

// One pairing of an upper and a lower listener, with the journal expected for the whole touch.
struct ClaimCase {
    const char* title;
    OnBegan top;
    bool topSwallows;
    OnBegan bottom;
    Journal heard;
    // What isTouchDown() should say between began and moved: true when at least one of the two
    // listeners claimed the touch.
    bool stillDownAfterBegan;
};

// GoogleTest finds this overload by argument type and prints the title for a failing case instead
// of the raw bytes of the struct.
void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.title; }

class TouchClaimTest : public EventDispatcherTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(TouchClaimTest, OnlyClaimersHearTheRestOfTheTouch) {
    const ClaimCase& c = GetParam();
    engine::Scene& scene = runScene();
    spyNode(scene, "bottom", 0, c.bottom);
    // Both nodes have z 0, so the one added later is drawn on top and hears first.
    spyNode(scene, "top", 0, c.top, c.topSwallows);

    dispatcher().touchBegan(kDown);
    EXPECT_EQ(dispatcher().isTouchDown(), c.stillDownAfterBegan);
    // The move and the end are sent even when nobody claimed, to show that a listener which
    // declined stays silent for the rest of the touch.
    dispatcher().touchMoved(kMove);
    dispatcher().touchEnded(kMove);
    EXPECT_EQ(journal, c.heard);
    EXPECT_FALSE(dispatcher().isTouchDown());
}

// In "swallowed" the bottom spy would claim but never hears the touch begin, so it hears no later
// phase either. In "shared" both claim, and the phases interleave: both hear the move before
// either hears the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchClaimTest,
    ::testing::Values(
        ClaimCase{
            "swallowed", OnBegan::Claims, true, OnBegan::Claims, {"top", "top:moved", "top:ended"}, true},
        ClaimCase{"shared",
                  OnBegan::Claims,
                  false,
                  OnBegan::Claims,
                  {"top", "bottom", "top:moved", "bottom:moved", "top:ended", "bottom:ended"},
                  true},
        // A swallowing listener that does not claim lets the touch go on.
        ClaimCase{"declined by a swallower",
                  OnBegan::Declines,
                  true,
                  OnBegan::Claims,
                  {"top", "bottom", "bottom:moved", "bottom:ended"},
                  true},
        ClaimCase{"stopped", OnBegan::Stops, false, OnBegan::Claims, {"top"}, false},
        ClaimCase{"unclaimed", OnBegan::Declines, false, OnBegan::Declines, {"top", "bottom"}, false}),
    [](const auto& info) {
        // GoogleTest allows no spaces in test names, so "declined by a swallower" becomes
        // "declined_by_a_swallower".
        std::string name = info.param.title;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

// The additions are placed where they would have a turn still to come in the running dispatch: -10
// follows the adder's -20, and a child of the host is heard before the host. Their absence from
// the first journal therefore shows that the dispatcher held them back.
TEST_F(EventDispatcherTest, AListenerAddedDuringADispatchHearsFromTheNextEventOn) {
    engine::Scene& scene = runScene();
    Node* host = spyNode(scene, "host", 0, OnBegan::Claims);
    auto adder = TouchListener::create();
    bool added = false;
    adder->onBegan = [&](Touch&, Event&) {
        // The adder hears the second touch as well; without this guard it would register another
        // pair then.
        if (!added) {
            added = true;
            dispatcher().addListener(spy("fixed", OnBegan::Claims), -10);
            spyNode(*host, "node", 0, OnBegan::Claims);
        }
        // The adder neither claims nor writes to the journal, so it never shows in the expected
        // sequences.
        return false;
    };
    dispatcher().addListener(adder, -20);

    int customHeard = 0;
    dispatcher().addCustomListener("ping", [&](engine::CustomEvent&) {
        // The count rises before the new listener is added, so just the first ping adds one. That
        // ping leaves the count at 1; the second is heard by both listeners and takes it from 1 to
        // 3.
        if (customHeard++ == 0)
            dispatcher().addCustomListener("ping", [&](engine::CustomEvent&) { ++customHeard; });
    });

    touch();
    dispatcher().dispatchCustomEvent("ping");
    // The new spies would claim, yet they hear no move or end of this touch, because they never
    // heard it begin.
    EXPECT_EQ(journal, (Journal{"host", "host:moved", "host:ended"}));
    EXPECT_EQ(customHeard, 1);

    journal.clear();
    dispatcher().touchBegan(kDown);
    EXPECT_EQ(journal, (Journal{"fixed", "node", "host"}));
    dispatcher().dispatchCustomEvent("ping");
    EXPECT_EQ(customHeard, 3);
}

// How a screen rebuilds itself from inside an event it hears, as the village
// screen does on "Data Updated": every listener goes, then the new screen
// adds its own, fresh ones or the ones the old screen kept.
enum class EventKind { Custom, Key, Touch };
// With Kept, the same objects are removed and added again within one dispatch, so recognizing a
// listener by its address is not enough to decide whether it may hear the running event.
enum class Relisten { Fresh, Kept };

struct ReloadCase {
    const char* title;
    EventKind kind;
    Relisten relisten;
};

void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.title; }

class ReloadTest : public EventDispatcherTest, public ::testing::WithParamInterface<ReloadCase> {
  protected:
    // Wraps one plain callback in the listener type that the kind needs, so the test body can
    // treat the three kinds alike.
    std::shared_ptr<engine::EventListener> make(EventKind kind, std::function<void()> heard) {
        switch (kind) {
            case EventKind::Custom:
                return std::make_shared<engine::CustomListener>("Data Updated",
                                                                [heard](engine::CustomEvent&) { heard(); });
            case EventKind::Key: {
                auto listener = engine::KeyboardListener::create();
                listener->onPressed = [heard](KeyEvent&) { heard(); };
                return listener;
            }
            case EventKind::Touch: {
                auto listener = TouchListener::create();
                listener->onBegan = [heard](Touch&, Event&) {
                    heard();
                    // Declining keeps the touch from being claimed, so the press is the one phase
                    // that runs the callback.
                    return false;
                };
                return listener;
            }
        }
        // The three kinds return inside the switch; this covers a value outside the enum.
        return nullptr;
    }

    static void raise(EventKind kind) {
        if (kind == EventKind::Custom) dispatcher().dispatchCustomEvent("Data Updated");
        if (kind == EventKind::Key) pressBack();
        if (kind == EventKind::Touch) {
            // The touch is also ended, so that the next raise() starts with no touch down.
            dispatcher().touchBegan(kDown);
            dispatcher().touchEnded(kDown);
        }
    }
};

// The screen's first listener rebuilds it; its second comes after it in the
// same dispatch and is taken away before its turn. Neither the new first nor
// the new second may hear the event that rebuilt the screen, or the screen
// would rebuild itself for ever.
TEST_P(ReloadTest, ARebuiltScreenDoesNotHearTheEventThatRebuiltIt) {
    const ReloadCase& c = GetParam();
    std::shared_ptr<engine::EventListener> reloader, other;
    // A std::function rather than a plain lambda, because the reload callback has to call it by
    // name from inside itself. The callbacks hold these locals by reference, so events may be
    // raised only while this body runs.
    std::function<void()> listen = [&] {
        // Fresh builds a new pair on each call; Kept builds one on the first call and registers
        // the same pair from then on.
        if (!reloader || c.relisten == Relisten::Fresh) {
            // On a Fresh reload this assignment drops the test's own reference to the listener
            // whose callback is still running. The dispatcher has already been told to forget it,
            // so it must keep the listener alive until that callback returns.
            reloader = make(c.kind, [&] {
                journal.push_back("reload");
                dispatcher().removeAllListeners();
                listen();
            });
            other = make(c.kind, [&] { journal.push_back("other"); });
        }
        // Both have priority 1, so the order of these two calls puts the reloader ahead of the
        // other.
        dispatcher().addListener(reloader, 1);
        dispatcher().addListener(other, 1);
    };
    listen();

    raise(c.kind);
    EXPECT_EQ(journal, (Journal{"reload"}));
    // The second event proves that the rebuilt pair does listen: the new reloader hears it and
    // rebuilds once more, again before "other" gets a turn.
    raise(c.kind);
    EXPECT_EQ(journal, (Journal{"reload", "reload"}));
    // Two rebuilds still leave one pair, so nothing was registered twice or left behind.
    EXPECT_EQ(dispatcher().listenerCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReloadTest,
                         ::testing::Values(ReloadCase{"custom_fresh", EventKind::Custom, Relisten::Fresh},
                                           ReloadCase{"custom_kept", EventKind::Custom, Relisten::Kept},
                                           ReloadCase{"key_fresh", EventKind::Key, Relisten::Fresh},
                                           ReloadCase{"key_kept", EventKind::Key, Relisten::Kept},
                                           ReloadCase{"touch_fresh", EventKind::Touch, Relisten::Fresh},
                                           ReloadCase{"touch_kept", EventKind::Touch, Relisten::Kept}),
                         [](const auto& info) { return std::string(info.param.title); });

// The values index the two arrays below and are compared as points in time, so they must stay in
// this order and start at 0.
enum class Phase { Began, Moved, Ended };
// The first suffix is empty because a spy writes its bare label when a touch begins.
const char* const kPhaseSuffix[] = {"", ":moved", ":ended"};
const char* const kPhaseName[] = {"began", "moved", "ended"};

void PrintTo(Phase phase, std::ostream* os) { *os << kPhaseName[static_cast<int>(phase)]; }

// One way to take a listener away from inside another's callback (or its own).
struct RemovalCase {
    const char* title;
    // The flags say who should fall silent. removesTop also picks the listener and node handed to
    // remove, which goes unused in the "all" case, where both flags are true.
    bool removesTop;
    bool removesBottom;
    // A plain function pointer, so the lambdas given for it cannot capture and get what they need
    // as arguments.
    void (*remove)(engine::EventDispatcher&, const std::shared_ptr<TouchListener>& listener, Node& node);
};

void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.title; }

// Joins both parameters into one name, such as "own_listener_moved".
std::string removalCaseName(const ::testing::TestParamInfo<std::tuple<RemovalCase, Phase>>& info) {
    return std::string(std::get<0>(info.param).title) + "_" +
           kPhaseName[static_cast<int>(std::get<1>(info.param))];
}

class ListenerRemovalTest : public EventDispatcherTest,
                            public ::testing::WithParamInterface<std::tuple<RemovalCase, Phase>> {};

// Both claim without swallowing; the top one, at the phase under test, takes
// away the listener of the case. A listener taken away hears nothing more.
TEST_P(ListenerRemovalTest, ARemovedListenerHearsNothingMore) {
    const RemovalCase& c = std::get<0>(GetParam());
    const Phase phase = std::get<1>(GetParam());
    engine::Scene& scene = runScene();
    Node* bottomNode = scene.addChild(Node::create());
    // The test holds its own reference to both listeners, so the objects outlive their removal,
    // whereas the nodes may be destroyed.
    auto bottom = spy("bottom", OnBegan::Claims);
    dispatcher().addListener(bottom, bottomNode);
    Node* topNode = scene.addChild(Node::create());
    auto top = spy("top", OnBegan::Claims);
    dispatcher().addListener(top, topNode);

    const std::shared_ptr<TouchListener>& target = c.removesTop ? top : bottom;
    Node& targetNode = c.removesTop ? *topNode : *bottomNode;
    auto act = [&] { c.remove(dispatcher(), target, targetNode); };
    if (phase == Phase::Began) {
        // The spy's original callback is copied into the wrapper before being replaced. It runs
        // first, so the top listener's entry is written before the removal. The claim is still
        // returned when the listener has just removed itself, and must not bring it back for the
        // move.
        top->onBegan = [heard = top->onBegan, act](Touch& t, Event& e) {
            bool claimed = heard(t, e);
            act();
            return claimed;
        };
    } else {
        // Moved and ended callbacks have the same type, so one wrapper serves for both; the
        // reference makes the assignment below change the listener itself.
        auto& callback = phase == Phase::Moved ? top->onMoved : top->onEnded;
        callback = [heard = callback, act](Touch& t, Event& e) {
            heard(t, e);
            act();
        };
    }

    touch();
    director().frame(0);  // destroys removed nodes: nothing may reach them afterwards

    Journal expected;
    // The top listener acts during its own turn, so it still hears the phase in which it is
    // removed, hence <=. The bottom one comes later in the same phase and misses it, hence <. For
    // "other_by_pointer" at Moved this gives top, bottom, top:moved, top:ended; for "own_listener"
    // at Moved it gives top, bottom, top:moved, bottom:moved, bottom:ended.
    for (int p = 0; p <= static_cast<int>(Phase::Ended); ++p) {
        bool topHears = !c.removesTop || p <= static_cast<int>(phase);
        bool bottomHears = !c.removesBottom || p < static_cast<int>(phase);
        if (topHears) expected.push_back(std::string("top") + kPhaseSuffix[p]);
        if (bottomHears) expected.push_back(std::string("bottom") + kPhaseSuffix[p]);
    }
    EXPECT_EQ(journal, expected);
}

// Six removals times three phases give 18 tests. Listeners go by shared pointer, by raw address,
// through the removal of their node, or all at once, and the expectation depends on the flags and
// the phase alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerRemovalTest,
    ::testing::Combine(
        ::testing::Values(RemovalCase{"other_by_pointer", false, true,
                                      [](auto& d, const auto& l, Node&) { d.removeListener(l); }},
                          RemovalCase{"other_by_address", false, true,
                                      [](auto& d, const auto& l, Node&) { d.removeListener(l.get()); }},
                          RemovalCase{"other_node_removed", false, true,
                                      [](auto&, const auto&, Node& n) { n.removeFromParent(); }},
                          RemovalCase{"own_listener", true, false,
                                      [](auto& d, const auto& l, Node&) { d.removeListener(l); }},
                          RemovalCase{"own_node_removed", true, false,
                                      [](auto&, const auto&, Node& n) { n.removeFromParent(); }},
                          RemovalCase{"all", true, true,
                                      [](auto& d, const auto&, Node&) { d.removeAllListeners(); }}),
        ::testing::Values(Phase::Began, Phase::Moved, Phase::Ended)),
    removalCaseName);

// A pushed-over scene's listeners sleep and wake again when it is back on
// top; a destroyed node's listeners are gone.
TEST_F(EventDispatcherTest, NodeListenersHearOnlyWhileTheirNodeIsOnTheRunningScene) {
    engine::Scene& scene = runScene();
    // This node never gets a parent, so its listener is counted but must stay silent throughout.
    auto loose = Node::create();
    dispatcher().addListener(spy("loose"), loose.get());
    Node* node = spyNode(scene, "node");
    dispatcher().addListener(backKeySpy("key", false), node);

    dispatcher().touchBegan(kDown);
    pressBack();
    EXPECT_EQ(journal, (Journal{"node", "key"}));

    // Pushing covers the first scene without destroying it, so after the pop the same listeners
    // hear again with nothing registered anew.
    director().push(engine::Scene::create());
    director().applySceneChanges();
    journal.clear();
    dispatcher().touchBegan(kDown);
    pressBack();
    EXPECT_TRUE(journal.empty());

    director().pop();
    director().applySceneChanges();
    dispatcher().touchBegan(kDown);
    pressBack();
    EXPECT_EQ(journal, (Journal{"node", "key"}));

    // Three listeners are expected to go: the touch and key listeners of the node, and the one of
    // the loose node.
    size_t before = dispatcher().listenerCount();
    // The removed node is destroyed when the director purges, while the loose one goes at once
    // with its last owner; the count is read after both.
    node->removeFromParent();
    loose.reset();
    director().purgeRetired();
    EXPECT_EQ(dispatcher().listenerCount(), before - 3);
}

// Declared ahead because the case struct names the test class in its function pointer, while the
// test class is itself parameterized by that struct.
class OwnerEndTest;

// One way for the owner of fixed-priority listeners to go.
struct OwnerEndCase {
    const char* title;
    // Makes the owner, lets `listen` register on it, checks that they hear,
    // and then ends it.
    void (*run)(OwnerEndTest& test, const std::function<void(Node&)>& listen,
                const std::function<void()>& hearBefore);
};

void PrintTo(const OwnerEndCase& c, std::ostream* os) { *os << c.title; }

// Re-declares two inherited members as public, because the case lambdas stand outside the class
// and call them on the test they are given.
class OwnerEndTest : public EventDispatcherTest, public ::testing::WithParamInterface<OwnerEndCase> {
  public:
    using EventDispatcherTest::director;
    using EventDispatcherTest::runScene;
};

// A scene's back key (priority 1) and its "Data Updated" listener, owned by
// the scene: they hear while it lives, and nothing once it has gone, though
// nobody removed them by hand.
TEST_P(OwnerEndTest, OwnedListenersGoWithTheirOwner) {
    size_t before = dispatcher().listenerCount();
    auto listen = [this](Node& owner) {
        // Here the node is passed as the owner next to a fixed priority; it limits how long the
        // listener lives and does not set its place.
        dispatcher().addListener(backKeySpy("key", false), 1, &owner);
        dispatcher().addCustomListener(
            "Data Updated", [this](engine::CustomEvent&) { journal.push_back("custom"); }, &owner);
    };
    auto hearBoth = [this] {
        pressBack();
        dispatcher().dispatchCustomEvent("Data Updated");
    };
    // The callback is run while the owner still lives. It proves that both listeners work and then
    // clears the journal, so the emptiness checked below cannot come from listeners that never
    // heard anything.
    GetParam().run(*this, listen, [&] {
        hearBoth();
        EXPECT_EQ(journal, (Journal{"key", "custom"}));
        journal.clear();
    });
    hearBoth();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(dispatcher().listenerCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnerEndTest,
    ::testing::Values(OwnerEndCase{"scene_replaced",
                                   [](auto& t, const auto& listen, const auto& hearBefore) {
                                       listen(t.runScene());
                                       hearBefore();
                                       t.director().replace(engine::Scene::create());
                                       t.director().applySceneChanges();
                                       // Applying the change takes the old scene off; the purge
                                       // then destroys it, and its listeners with it.
                                       t.director().purgeRetired();
                                   }},
                      OwnerEndCase{"layer_removed_from_the_running_scene",
                                   [](auto& t, const auto& listen, const auto& hearBefore) {
                                       Node* layer = t.runScene().addChild(Node::create());
                                       listen(*layer);
                                       hearBefore();
                                       layer->removeFromParent();
                                       t.director().purgeRetired();
                                   }},
                      // Never on a scene: owned listeners are not silenced like a node's.
                      OwnerEndCase{"loose_node_destroyed",
                                   [](auto&, const auto& listen, const auto& hearBefore) {
                                       // This local is the node's owner, so the node is destroyed
                                       // when the lambda returns; that return is the ending under
                                       // test.
                                       auto loose = Node::create();
                                       listen(*loose);
                                       hearBefore();
                                   }},
                      OwnerEndCase{"cleaned_up",
                                   [](auto& t, const auto& listen, const auto& hearBefore) {
                                       Node* layer = t.runScene().addChild(Node::create());
                                       listen(*layer);
                                       hearBefore();
                                       // The layer is neither removed nor destroyed here, so
                                       // cleanup() by itself has to take the owned listeners away.
                                       layer->cleanup();
                                   }}),
    [](const auto& info) { return std::string(info.param.title); });

// An owner orders nothing: its listeners keep their place among the fixed
// priorities, and hear while it is covered.
TEST_F(EventDispatcherTest, AnOwnedListenerKeepsItsFixedPlace) {
    engine::Scene& scene = runScene();
    dispatcher().addListener(backKeySpy("plain", false), 1);
    dispatcher().addListener(backKeySpy("owned", false), 1, &scene);
    // With the scene as second argument the listener takes the scene's place in the draw order;
    // with a priority there and the scene third, as in the neighbouring calls, it is merely owned.
    // Covering the scene therefore silences "node" alone.
    dispatcher().addListener(backKeySpy("node", false), &scene);
    dispatcher().addListener(backKeySpy("early", false), -1, &scene);

    pressBack();
    EXPECT_EQ(journal, (Journal{"early", "node", "plain", "owned"}));

    journal.clear();
    director().push(engine::Scene::create());
    director().applySceneChanges();
    pressBack();
    EXPECT_EQ(journal, (Journal{"early", "plain", "owned"}));
}

// A touch claimed on a scene that another then covers is not finished on
// the covered scene: its listener sleeps like any other.
TEST_F(EventDispatcherTest, AClaimedTouchIsNotDeliveredToACoveredScene) {
    engine::Scene& scene = runScene();
    spyNode(scene, "node", 0, OnBegan::Claims);
    dispatcher().touchBegan(kDown);
    director().push(engine::Scene::create());
    director().applySceneChanges();
    // The spy would also write "node:cancelled", so the expected journal rules out a cancellation
    // as well as a move or an end.
    dispatcher().touchMoved(kMove);
    dispatcher().touchEnded(kMove);
    EXPECT_EQ(journal, (Journal{"node"}));
    // The touch still finishes for the dispatcher, although no listener heard its end.
    EXPECT_FALSE(dispatcher().isTouchDown());
}

TEST_F(EventDispatcherTest, CustomEventsReachTheirNameOnly) {
    std::vector<std::string> seen;
    // The observer is told of a dispatch whether or not a listener hears it: the second "gold" in
    // the list is raised after its listeners are gone.
    dispatcher().setCustomEventObserver([&seen](const std::string& name) { seen.push_back(name); });
    // Listeners compare the address they receive, so the number stored here plays no part.
    int payload = 42;
    Journal heard;
    auto listenTo = [&](const std::string& name, const std::string& label, bool stops) {
        // The label and the flag are copied because they are parameters of listenTo(), which has
        // returned before an event is raised.
        dispatcher().addCustomListener(name, [&heard, label, stops, &payload](engine::CustomEvent& event) {
            EXPECT_EQ(event.userData, &payload);
            heard.push_back(label + ":" + event.name);
            if (stops) event.stopPropagation();
        });
    };
    listenTo("gold", "first", false);
    listenTo("wood", "other", false);
    // This one stops the event, so "third", registered later under the same name, does not hear
    // it.
    listenTo("gold", "second", true);
    listenTo("gold", "third", false);

    dispatcher().dispatchCustomEvent("gold", &payload);
    EXPECT_EQ(heard, (Journal{"first:gold", "second:gold"}));

    heard.clear();
    dispatcher().removeCustomListeners("gold");
    dispatcher().dispatchCustomEvent("gold", &payload);
    dispatcher().dispatchCustomEvent("wood", &payload);
    EXPECT_EQ(heard, (Journal{"other:wood"}));
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
    EXPECT_EQ(seen, (std::vector<std::string>{"gold", "gold", "wood"}));
}

// Stacked dialogs: the back key closes the top one only.
TEST_F(EventDispatcherTest, TheTopDialogKeepsTheBackKey) {
    engine::Scene& scene = runScene();
    // A fixed priority of 1 comes after the node listeners, so the game hears the key once no
    // dialog is left to stop it.
    dispatcher().addListener(backKeySpy("game", false), 1);
    Node* lower = scene.addChild(Node::create());
    dispatcher().addListener(backKeySpy("lower", true), lower);
    Node* upper = scene.addChild(Node::create());
    dispatcher().addListener(backKeySpy("upper", true), upper);

    pressBack();
    EXPECT_EQ(journal, (Journal{"upper"}));
    // Removal takes effect for the very next press, with no frame or purge in between.
    upper->removeFromParent();
    pressBack();
    lower->removeFromParent();
    pressBack();
    // The journal is never cleared here, so the three entries stand for the three presses in turn.
    EXPECT_EQ(journal, (Journal{"upper", "lower", "game"}));
}

}  // namespace
