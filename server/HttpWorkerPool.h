#pragma once
// The threads that run game work for the HTTP layer. Game work blocks on
// SQLite, so it never runs on the I/O threads; a fixed number of workers
// take jobs from a bounded queue, and a job that finds the queue full is
// refused at once so that its request can be answered "busy" instead of
// waiting behind an ever longer line.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class HttpWorkerPool {
  public:
    HttpWorkerPool(size_t threads, size_t capacity);
    ~HttpWorkerPool();
    HttpWorkerPool(const HttpWorkerPool&) = delete;
    HttpWorkerPool& operator=(const HttpWorkerPool&) = delete;

    // Queues the job; false when the queue is full or the pool is shutting
    // down, and the job is then dropped unrun.
    bool tryPost(std::function<void()> job);
    // Runs every job already queued, then ends the threads. Later posts are
    // refused.
    void shutdown();

  private:
    void work();

    size_t capacity_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace server
