#pragma once
// The HTTP server's worker pool: a fixed number of threads and a bounded
// queue of accepted connections. When the queue is full the accepting
// thread waits, so a flood of connections backs up in the kernel's listen
// queue instead of growing memory without end.

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class BoundedTaskQueue : public httplib::TaskQueue {
  public:
    BoundedTaskQueue(size_t threads, size_t capacity);
    ~BoundedTaskQueue() override;

    void enqueue(std::function<void()> task) override;
    // Runs what is queued, then ends the threads.
    void shutdown() override;

  private:
    void work();

    size_t capacity_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::condition_variable room_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace server
