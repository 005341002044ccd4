/*
 * Hands tasks from enqueue to the worker threads through a deque guarded by mutex_. available_
 * wakes a worker when a task arrives, room_ wakes a waiting enqueue when one is taken, and
 * stopping_ releases both waits.
 */
#include "server/BoundedTaskQueue.h"

namespace server {

BoundedTaskQueue::BoundedTaskQueue(size_t threads, size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {
    for (size_t index = 0; index < (threads < 1 ? 1 : threads); ++index)
        threads_.emplace_back([this] { work(); });
}

BoundedTaskQueue::~BoundedTaskQueue() { shutdown(); }

void BoundedTaskQueue::enqueue(std::function<void()> task) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A task is never dropped: it owns an accepted socket that only it closes.
    room_.wait(lock, [this] { return tasks_.size() < capacity_ || stopping_; });
    tasks_.push_back(std::move(task));
    available_.notify_one();
}

void BoundedTaskQueue::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A later call, such as the destructor's after an explicit shutdown, finds nothing left to
        // join.
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    available_.notify_all();
    room_.notify_all();
    // Joined without holding the lock, which the workers need to drain the queue.
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    threads_.clear();
}

void BoundedTaskQueue::work() {
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            available_.wait(lock, [this] { return !tasks_.empty() || stopping_; });
            // Empty here means stopping, so queued tasks run before a worker ends.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            room_.notify_one();
        }
        // Runs unlocked, so a slow task doesn't block the queue.
        task();
    }
}

}  // namespace server
