#pragma once
// The director runs the game: it holds the view, the stack of scenes, the
// scheduler and the event dispatcher, and makes one frame at a time.
//
// A frame, in order: the scene change asked for during the previous frame
// takes effect; the view's input is dispatched; the main-thread tasks run
// (HTTP completions); the frame hooks run (automation); the scheduled
// callbacks run; the running scene is drawn, if anything visible changed
// since it last was; removed nodes are destroyed.
//
// Redrawing: the picture stays on the output until something marks that it
// no longer holds (setNeedsRedraw): a node's visible property set to a new
// value, a node added or removed, a scene change, input, a main-thread task
// that ran, a new or uncovered window. An unchanged screen costs the frame
// loop's bookkeeping and no drawing.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Geometry.h"
#include "engine/Scheduler.h"

namespace engine {

class Node;
class Scene;
class View;

class Director {
  public:
    static Director& instance();

    // The view; visible size and origin come from it (768 × 1024 before one exists).
    void setView(std::unique_ptr<View> view);
    View* view() const { return view_.get(); }
    Size visibleSize() const;
    Vec2 visibleOrigin() const;

    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    double frameInterval() const { return frameInterval_; }
    void setDisplayStats(bool shown) { displayStats_ = shown; }
    bool displayStats() const { return displayStats_; }

    // The scene stack. Every change takes effect at the start of the next frame.
    void run(std::unique_ptr<Scene> scene);  // the first scene; a replacement once one runs
    void push(std::unique_ptr<Scene> scene);
    void replace(std::unique_ptr<Scene> scene);
    void pop();  // popping the last scene ends the game
    void end(int exitCode = 0);
    Scene* runningScene() const;
    size_t sceneCount() const { return scenes_.size(); }
    bool hasPendingSceneChange() const { return !pending_.empty(); }

    // The frame loop: stopped frames only read input (so that the game can
    // come back from the background) and run no updates or drawing.
    void stopLoop() { stopped_ = true; }
    void startLoop() {
        stopped_ = false;
        needsRedraw_ = true;  // what the output held while stopped is not known
    }
    bool isLoopStopped() const { return stopped_; }
    bool hasEnded() const { return ended_; }
    int exitCode() const { return exitCode_; }

    Scheduler& scheduler() { return scheduler_; }
    EventDispatcher& eventDispatcher() { return dispatcher_; }

    // Keeps a removed node alive until the end of the frame.
    void retire(std::unique_ptr<Node> node);
    // Runs once per frame after input and main-thread tasks.
    void addFrameHook(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }

    // One frame of dt seconds. Returns false once the game has ended.
    bool frame(float dt);
    // Draws the running scene now (also used by the frame, when marked).
    void draw();
    // The next frame draws, whatever else it finds.
    void setNeedsRedraw() { needsRedraw_ = true; }
    bool needsRedraw() const { return needsRedraw_; }
    // How many times the running scene has been drawn, for tests and statistics.
    uint64_t drawCount() const { return drawCount_; }
    void applySceneChanges();
    void purgeRetired();

    // Drops every scene, listener, schedule and hook (tests).
    void reset();

  private:
    Director() = default;
    struct Change {
        enum class Kind { Push, Replace, Pop } kind;
        std::unique_ptr<Scene> scene;
    };

    std::unique_ptr<View> view_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Change> pending_;
    std::vector<std::unique_ptr<Node>> retired_;
    std::vector<std::function<void()>> hooks_;
    Scheduler scheduler_;
    EventDispatcher dispatcher_;
    double frameInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool stopped_ = false;
    bool ended_ = false;
    int exitCode_ = 0;
    bool needsRedraw_ = true;
    uint64_t drawCount_ = 0;
};

}  // namespace engine
