/*
 * Runs posted jobs on a fixed set of threads fed by one first-in, first-out queue. One mutex
 * guards the queue and the stop flag, and each worker sleeps until either gives it something to
 * do.
 */
#include "server/HttpWorkerPool.h"

#include <algorithm>

namespace server {

// Zero for either argument counts as one.
HttpWorkerPool::HttpWorkerPool(size_t threads, size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {
    for (size_t index = 0; index < std::max<size_t>(threads, 1); ++index)
        threads_.emplace_back([this] { work(); });
}

HttpWorkerPool::~HttpWorkerPool() { shutdown(); }

bool HttpWorkerPool::tryPost(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || jobs_.size() >= capacity_) return false;
        jobs_.push_back(std::move(job));
    }
    available_.notify_one();
    return true;
}

void HttpWorkerPool::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    available_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    threads_.clear();
}

void HttpWorkerPool::work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            available_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            // An empty queue here means stopping: while jobs remain they are still taken, so
            // shutdown drains the queue.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run unlocked, so a slow job does not hold up posters or other workers.
        job();
    }
}

}  // namespace server
