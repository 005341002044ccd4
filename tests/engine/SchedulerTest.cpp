#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"

namespace {

using engine::Node;
using testing_support::Journal;

// Writes every update's elapsed time.
class UpdatingNode : public Node {
  public:
    std::vector<float> updates;
    void update(float dt) override { updates.push_back(dt); }
};

class SchedulerTest : public testing_support::EngineTest {
  protected:
    engine::Scheduler& scheduler() { return director().scheduler(); }
};

TEST_F(SchedulerTest, UpdateRunsEveryFrameWithItsElapsedTime) {
    engine::Scene& scene = runScene();
    auto* node = scene.addChild(std::make_unique<UpdatingNode>());
    node->scheduleUpdate();
    director().frame(0.5f);
    director().frame(0.25f);
    node->unscheduleUpdate();
    director().frame(0.125f);
    EXPECT_EQ(node->updates, (std::vector<float>{0.5f, 0.25f}));
}

struct IntervalCase {
    const char* title;
    float interval;
    std::vector<float> frames;
    std::vector<float> calls;  // the elapsed time each run is told
};

void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.title; }

class IntervalTest : public SchedulerTest, public ::testing::WithParamInterface<IntervalCase> {};

// An interval callback runs once per interval and is told the time since
// its previous run, so that what it counts adds up to the time that passed.
TEST_P(IntervalTest, RunsOncePerIntervalWithTheTimeSinceItsLastRun) {
    const IntervalCase& c = GetParam();
    std::vector<float> calls;
    scheduler().schedule(
        nullptr, "timer", [&calls](float dt) { calls.push_back(dt); }, c.interval);
    for (float dt : c.frames) scheduler().tick(dt);
    EXPECT_EQ(calls, c.calls);
    scheduler().unscheduleAll(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntervalTest,
    ::testing::Values(IntervalCase{"every frame", 0, {0.5f, 0.25f}, {0.5f, 0.25f}},
                      IntervalCase{"exact steps", 1, {0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f}, {1, 1}},
                      IntervalCase{"short interval", 0.5f, {0.25f}, {}},
                      // The overshoot counts towards the next run (keeping the
                      // cadence), yet each run is told only the real time since the last.
                      IntervalCase{"overshoot", 0.5f, {0.75f, 0.25f, 0.5f}, {0.75f, 0.25f, 0.5f}},
                      IntervalCase{"long frame", 0.25f, {2}, {2}}),
    [](const auto& info) {
        std::string name = info.param.title;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

// A node's callbacks wait while it is off the running scene: not yet added,
// under a pushed scene; removal ends them.
TEST_F(SchedulerTest, NodeCallbacksRunOnlyWhileTheNodeRuns) {
    engine::Scene& scene = runScene();
    auto node = Node::create();
    float counted = 0;
    node->schedule([&counted](float dt) { counted += dt; }, 0, "count");
    director().frame(1);
    EXPECT_EQ(counted, 0);

    Node* raw = scene.addChild(std::move(node));
    director().frame(1);
    EXPECT_EQ(counted, 1);

    director().push(engine::Scene::create());
    director().frame(1);
    director().pop();
    director().frame(2);
    EXPECT_EQ(counted, 3);

    raw->removeFromParent();
    director().frame(1);
    EXPECT_EQ(counted, 3);
    EXPECT_FALSE(scheduler().isScheduled(raw, "count"));
}

// What a callback does to the schedule in the middle of a tick.
struct MidTickCase {
    const char* title;
    void (*act)(engine::Scheduler& scheduler, Journal& journal);
    Journal firstTick;
    Journal secondTick;
};

void PrintTo(const MidTickCase& c, std::ostream* os) { *os << c.title; }

class MidTickTest : public SchedulerTest, public ::testing::WithParamInterface<MidTickCase> {};

// Callbacks "a", "b", "c" run in that order; "a" acts on its first run.
TEST_P(MidTickTest, ChangesDuringATickApplyAsDocumented) {
    const MidTickCase& c = GetParam();
    auto& s = scheduler();
    auto noting = [this](std::string label) { return [this, label](float) { journal.push_back(label); }; };
    bool acted = false;
    s.schedule(
        nullptr, "a",
        [this, &acted, &c, &s](float) {
            journal.push_back("a");
            if (acted) return;
            acted = true;
            c.act(s, journal);
        },
        0);
    s.schedule(nullptr, "b", noting("b"), 0);
    s.schedule(nullptr, "c", noting("c"), 0);

    s.tick(0.1f);
    EXPECT_EQ(journal, c.firstTick);
    journal.clear();
    s.tick(0.1f);
    EXPECT_EQ(journal, c.secondTick);
    s.unscheduleAll(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidTickTest,
    ::testing::Values(
        MidTickCase{"unschedule_self",
                    [](auto& s, auto&) { s.unschedule(nullptr, "a"); },
                    {"a", "b", "c"},
                    {"b", "c"}},
        MidTickCase{
            "unschedule_later", [](auto& s, auto&) { s.unschedule(nullptr, "c"); }, {"a", "b"}, {"a", "b"}},
        MidTickCase{"unschedule_all", [](auto& s, auto&) { s.unscheduleAll(nullptr); }, {"a"}, {}},
        MidTickCase{"add",
                    [](auto& s, auto& j) {
                        s.schedule(
                            nullptr, "d", [&j](float) { j.push_back("d"); }, 0);
                    },
                    {"a", "b", "c"},
                    {"a", "b", "c", "d"}},
        // Replacing a later callback: the old one no longer runs, the new one from the next tick.
        MidTickCase{"replace_later",
                    [](auto& s, auto& j) {
                        s.schedule(
                            nullptr, "b", [&j](float) { j.push_back("b2"); }, 0);
                    },
                    {"a", "c"},
                    {"a", "c", "b2"}}),
    [](const auto& info) { return std::string(info.param.title); });

// A callback may remove its own node or another: the removed node's
// callbacks stop within the same tick and nothing reaches it later.
TEST_F(SchedulerTest, RemovingANodeDuringATickStopsItsCallbacks) {
    engine::Scene& scene = runScene();
    Node* self = scene.addChild(Node::create());
    Node* remover = scene.addChild(Node::create());
    Node* victim = scene.addChild(Node::create());
    self->schedule([self](float) { self->removeFromParent(); }, 0, "self");
    self->schedule([this](float) { journal.push_back("self after"); }, 0, "after");
    remover->schedule(
        [remover, victim](float) {
            victim->removeFromParent();
            remover->unschedule("remove");
        },
        0, "remove");
    victim->schedule([this](float) { journal.push_back("victim"); }, 0, "run");

    director().frame(0.1f);
    director().frame(0.1f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(scene.childCount(), 1u);
}

}  // namespace
