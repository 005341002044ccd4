#pragma once
// Per-frame callbacks. A node's callbacks run only while the node is on the
// running scene; a callback with no node (a script runner, a test) always
// runs. Callbacks may schedule and unschedule during a tick: removals take
// effect at once, additions from the next tick.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
  public:
    using Callback = std::function<void(float)>;

    // Replaces a callback of the same owner and key. An interval of 0 runs
    // every frame with that frame's elapsed time; otherwise the callback runs
    // once per interval with the time since its previous run.
    void schedule(Node* owner, const std::string& key, Callback callback, float interval);
    void unschedule(Node* owner, const std::string& key);
    void unscheduleAll(Node* owner);
    bool isScheduled(Node* owner, const std::string& key) const;

    void tick(float dt);

  private:
    struct Entry {
        Node* owner;
        std::string key;
        Callback callback;
        float interval;
        float elapsed = 0;   // towards the next run, overshoot included
        float sinceRun = 0;  // since the previous run, what the callback is told
        bool dead = false;
    };

    void sweep();

    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    bool ticking_ = false;
};

}  // namespace engine
