#pragma once
// A thread-safe queue of tasks for the main thread. Any thread may post; the
// frame loop drains the queue once per frame, before the scene updates, so
// every task runs on the game's one thread.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainQueue {
  public:
    static MainQueue& instance();

    void post(std::function<void()> task);

    // Runs the tasks posted so far, in posting order. Tasks posted while
    // draining run at the next drain. Returns how many ran.
    size_t drain();

    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
