/*
 * Keeps timed callbacks in one list and runs those that are due on each tick. Removal only marks
 * an entry dead, and sweep erases the marked ones once no tick is walking the list. Entries
 * scheduled during a tick wait in a second list that is appended when the tick ends.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

void Scheduler::schedule(Node* owner, const std::string& key, Callback callback, float interval) {
    unschedule(owner, key);
    if (owner) owner->hasSchedules_ = true;
    Entry entry{owner, key, std::move(callback), interval};
    if (ticking_) {
        added_.push_back(std::move(entry));
    } else {
        entries_.push_back(std::move(entry));
    }
}

void Scheduler::unschedule(Node* owner, const std::string& key) {
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            if (e.owner == owner && e.key == key) e.dead = true;
        }
    }
    // Erasing during a tick would shift the entries under the index that tick is using, so the
    // sweep is left to its end.
    if (!ticking_) sweep();
}

void Scheduler::unscheduleAll(Node* owner) {
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            if (e.owner == owner) e.dead = true;
        }
    }
    if (owner) owner->hasSchedules_ = false;
    if (!ticking_) sweep();
}

bool Scheduler::isScheduled(Node* owner, const std::string& key) const {
    for (const auto* list : {&entries_, &added_}) {
        for (const auto& e : *list) {
            if (e.owner == owner && e.key == key && !e.dead) return true;
        }
    }
    return false;
}

void Scheduler::tick(float dt) {
    ticking_ = true;
    // Indexes, not iterators: a callback may not add to entries_ (additions
    // wait in added_), but it may mark any entry dead.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // A node that is not running gathers no time either, so its interval resumes where it
        // stopped.
        if (e.dead || (e.owner && !e.owner->isRunning())) continue;
        e.elapsed += dt;
        e.sinceRun += dt;
        if (e.interval > 0 && e.elapsed < e.interval) continue;
        float elapsed = e.sinceRun;
        e.sinceRun = 0;
        // Keeps the overshoot, at most one interval of it. With an interval of 0.5, a tick of 0.75
        // runs the callback and leaves 0.25; a tick of 3 leaves 0.5 instead of 2.5, so a long
        // stall causes one extra run, not five.
        e.elapsed = e.interval > 0 ? std::min(e.elapsed - e.interval, e.interval) : 0;
        Callback callback = e.callback;  // the entry may be replaced while it runs
        callback(elapsed);
    }
    ticking_ = false;
    sweep();
    for (auto& e : added_) entries_.push_back(std::move(e));
    added_.clear();
    sweep();
}

void Scheduler::sweep() {
    auto dead = [](const Entry& e) { return e.dead; };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
    added_.erase(std::remove_if(added_.begin(), added_.end(), dead), added_.end());
}

}  // namespace engine
