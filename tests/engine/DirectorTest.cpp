#include "engine/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/HeadlessView.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "support/EngineFixture.h"

namespace {

using engine::Size;
using engine::Vec2;
using testing_support::Journal;
using testing_support::ProbeScene;

class DirectorTest : public testing_support::EngineTest {
  protected:
    std::unique_ptr<ProbeScene> scene(const std::string& label) { return ProbeScene::create(label, journal); }
};

TEST_F(DirectorTest, TheFirstSceneRunsFromTheNextFrame) {
    auto first = scene("A");
    ProbeScene* raw = first.get();
    director().run(std::move(first));
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_TRUE(director().hasPendingSceneChange());

    EXPECT_TRUE(director().frame(0.1f));
    EXPECT_EQ(director().runningScene(), raw);
    EXPECT_TRUE(raw->isRunning());
    EXPECT_FALSE(director().hasPendingSceneChange());
    EXPECT_EQ(journal, (Journal{"A+enter"}));
}

// A replacement asked for in the middle of a frame (here by a scheduled
// callback) waits for the next one; the old scene then exits before the new
// one enters, and is destroyed when that frame ends.
TEST_F(DirectorTest, AReplacementTakesEffectAtTheStartOfTheNextFrame) {
    ProbeScene& a = runProbeScene("A");
    auto b = scene("B");
    ProbeScene* rawB = b.get();
    a.schedule([&b](float) { engine::Director::instance().replace(std::move(b)); }, 0, "replace");

    director().frame(0.1f);
    EXPECT_EQ(director().runningScene(), &a);
    EXPECT_TRUE(a.isRunning());
    EXPECT_EQ(journal, (Journal{"A+enter"}));

    director().applySceneChanges();  // what the next frame begins with
    EXPECT_EQ(director().runningScene(), rawB);
    EXPECT_EQ(journal, (Journal{"A+enter", "A-exit", "B+enter"}));
    director().frame(0.1f);
    EXPECT_EQ(journal, (Journal{"A+enter", "A-exit", "B+enter", "A~"}));
    EXPECT_EQ(director().sceneCount(), 1u);
}

TEST_F(DirectorTest, RunningAgainReplaces) {
    runProbeScene("A");
    director().run(scene("B"));
    director().frame(0);
    EXPECT_EQ(journal, (Journal{"A+enter", "A-exit", "B+enter", "A~"}));
    EXPECT_EQ(director().sceneCount(), 1u);
}

// The covered scene sleeps but lives; popping destroys the top and wakes it.
TEST_F(DirectorTest, PushCoversAndPopUncovers) {
    ProbeScene& a = runProbeScene("A");
    auto b = scene("B");
    ProbeScene* rawB = b.get();
    director().push(std::move(b));
    director().frame(0);
    EXPECT_EQ(director().runningScene(), rawB);
    EXPECT_EQ(director().sceneCount(), 2u);
    EXPECT_FALSE(a.isRunning());

    director().pop();
    director().frame(0);
    EXPECT_EQ(director().runningScene(), &a);
    EXPECT_TRUE(a.isRunning());
    EXPECT_EQ(journal, (Journal{"A+enter", "A-exit", "B+enter", "B-exit", "A+enter", "B~"}));

    // Replacing under a push replaces the top only.
    director().push(scene("C"));
    director().replace(scene("D"));
    director().frame(0);
    EXPECT_EQ(director().sceneCount(), 2u);
    EXPECT_TRUE(journaled("C~"));
    EXPECT_FALSE(journaled("A~"));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheGame) {
    runProbeScene("A");
    director().pop();
    EXPECT_FALSE(director().frame(0));
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().exitCode(), 0);
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_TRUE(journaled("A~"));
}

TEST_F(DirectorTest, EndStopsTheLoopWithItsCode) {
    runScene();
    director().end(3);
    director().end(4);  // the first answer stands
    EXPECT_FALSE(director().frame(0));
    EXPECT_EQ(director().exitCode(), 3);
}

TEST_F(DirectorTest, AStoppedLoopRunsNoUpdatesUntilStarted) {
    engine::Scene& scene = runScene();
    float seen = 0;
    scene.schedule([&seen](float dt) { seen += dt; }, 0, "count");

    director().frame(0.5f);
    director().stopLoop();
    EXPECT_TRUE(director().isLoopStopped());
    EXPECT_TRUE(director().frame(0.25f));
    EXPECT_FLOAT_EQ(seen, 0.5f);
    director().startLoop();
    director().frame(0.25f);
    EXPECT_FLOAT_EQ(seen, 0.75f);
}

TEST_F(DirectorTest, TheVisibleAreaIsTheDesignSpace) {
    EXPECT_EQ(director().visibleSize(), Size(768, 1024));
    EXPECT_EQ(director().visibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(runScene().contentSize(), Size(768, 1024));

    // An output of another shape is stretched: the whole design space stays visible.
    auto view = engine::HeadlessView::create("test", 300, 200);
    ASSERT_NE(view, nullptr);
    view->setDesignResolution(Size(768, 1024), engine::FitPolicy::ExactFit);
    director().setView(std::move(view));
    EXPECT_EQ(director().visibleSize(), Size(768, 1024));
    EXPECT_EQ(director().visibleOrigin(), Vec2(0, 0));
    EXPECT_TRUE(director().frame(0));  // draws into the view
}

// Tests rely on it: nothing of one test may run in the next.
TEST_F(DirectorTest, ResetDropsEverything) {
    runProbeScene("A");
    director().push(scene("B"));
    director().applySceneChanges();
    int ticks = 0;
    int hooks = 0;
    director().scheduler().schedule(
        nullptr, "loose", [&ticks](float) { ++ticks; }, 0);
    director().addFrameHook([&hooks] { ++hooks; });
    dispatcher().addCustomListener("x", [](engine::CustomEvent&) {});
    director().stopLoop();
    director().end(2);

    director().reset();
    EXPECT_EQ(director().sceneCount(), 0u);
    EXPECT_TRUE(journaled("A~"));
    EXPECT_TRUE(journaled("B~"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A-exit"), 1);  // covered, it had exited already
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
    EXPECT_FALSE(director().isLoopStopped());
    EXPECT_FALSE(director().hasEnded());
    director().frame(0.1f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(hooks, 0);
}

}  // namespace
