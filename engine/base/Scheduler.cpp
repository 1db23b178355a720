/*
 * Steps per-frame updates in priority order, then interval timers, skipping targets that are
 * paused. While a frame runs, `updating_` is set: unscheduling only marks entries as removed, and
 * new ones wait for the next frame; the end of update() erases the marked and admits the new. Work
 * from other threads goes through a separate queue under its own mutex, which update() does not
 * drain: runFunctionsPostedToMainThread must be called for that.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"

namespace engine {

// Identified by target and key together; at most one timer of a pair is not marked removed.
struct Scheduler::Timer {
    void* target = nullptr;
    std::string key;
    Callback callback;
    double interval = 0;
    unsigned repeat = 0;
    double delay = 0;
    bool waitingForDelay = false;
    // Seconds gathered towards the next call, including what the last call left over.
    double elapsed = 0;
    uint64_t timesExecuted = 0;
    bool removed = false;
    bool startsNextFrame = false;
};

struct Scheduler::UpdateEntry {
    void* target = nullptr;
    int priority = 0;
    uint64_t order = 0;
    Callback callback;
    bool removed = false;
    bool startsNextFrame = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback) {
        log("Scheduler: no call-back given for the key \"%s\"", key.c_str());
        return;
    }
    if (Timer* existing = findTimer(key, target)) {
        // Marked rather than replaced in place: the old call-back may be the one running now.
        existing->removed = true;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    // Without a delay the first call comes after one full interval, not at once.
    timer->waitingForDelay = delay > 0;
    timer->startsNextFrame = updating_;
    timers_.push_back(std::move(timer));
    if (paused)
        pausedTargets_.insert(target);
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0, paused, key);
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    for (const auto& timer : timers_) {
        // Timers marked removed are skipped, so a key can be scheduled again while its old timer
        // still sits in the list.
        if (!timer->removed && timer->target == target && timer->key == key)
            return timer.get();
    }
    return nullptr;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* timer = findTimer(key, target)) {
        timer->removed = true;
        // During a frame the erase waits: it would shift the indexes update() walks by and could
        // destroy the call-back that is running.
        if (!updating_)
            eraseRemovedEntries();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(void* target, int priority, Callback callback, bool paused) {
    if (!callback)
        return;
    unscheduleUpdate(target);
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->order = nextOrder_++;
    entry->callback = std::move(callback);
    entry->startsNextFrame = updating_;
    if (paused)
        pausedTargets_.insert(target);
    // Kept sorted by priority, then by arrival, so the frame walks them in order.
    const auto position =
        std::upper_bound(updates_.begin(), updates_.end(), entry, [](const auto& a, const auto& b) {
            // `order` only grows, so an equal priority goes behind those already there: with
            // updates at -1, 0 and 5, a new 0 lands just before the 5.
            return a->priority < b->priority || (a->priority == b->priority && a->order < b->order);
        });
    updates_.insert(position, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& entry : updates_) {
        if (entry->target == target)
            entry->removed = true;
    }
    if (!updating_)
        eraseRemovedEntries();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& timer : timers_) {
        if (timer->target == target)
            timer->removed = true;
    }
    for (auto& entry : updates_) {
        if (entry->target == target)
            entry->removed = true;
    }
    // Only the paused mark goes; a query set with setPausedQuery stays until an empty one replaces
    // it.
    pausedTargets_.erase(target);
    if (!updating_)
        eraseRemovedEntries();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_)
        timer->removed = true;
    for (auto& entry : updates_)
        entry->removed = true;
    pausedTargets_.clear();
    if (!updating_)
        eraseRemovedEntries();
}

void Scheduler::pauseTarget(void* target) {
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(void* target) {
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    // A query decides alone: the target's mark in `pausedTargets_` is then not looked at.
    if (const auto query = pausedQueries_.find(target); query != pausedQueries_.end())
        return query->second();
    return pausedTargets_.count(target) > 0;
}

void Scheduler::setPausedQuery(const void* target, std::function<bool()> isPaused) {
    if (isPaused)
        pausedQueries_[target] = std::move(isPaused);
    else
        pausedQueries_.erase(target);
}

void Scheduler::update(float dt) {
    if (updating_) {
        log("Scheduler: update called from inside a scheduled call-back; ignored");
        return;
    }
    updating_ = true;
    // Indexes, not iterators: call-backs may append entries while we walk.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& entry = *updates_[i];
        if (entry.removed || entry.startsNextFrame || isTargetPaused(entry.target))
            continue;
        entry.callback(dt);
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        // The timer lives on the heap behind a unique_ptr, so this reference holds even when a
        // call-back schedules and the vector moves its storage.
        Timer& timer = *timers_[i];
        if (timer.removed || timer.startsNextFrame || isTargetPaused(timer.target))
            continue;
        tick(timer, dt);
    }
    // Cleared before the erase, so that destructors unscheduling from there erase at once instead
    // of leaving marks until the next frame.
    updating_ = false;
    eraseRemovedEntries();
    for (auto& timer : timers_)
        timer->startsNextFrame = false;
    for (auto& entry : updates_)
        entry->startsNextFrame = false;
}

// Fires at most once per frame and carries the rest over. With interval 0.75 and frames of 0.5,
// the second frame reaches 1.0, calls with 1.0 and keeps 0.25; the third reaches 0.75 and calls
// again. After a long frame the surplus is worked off one call per frame.
void Scheduler::tick(Timer& timer, double dt) {
    timer.elapsed += dt;
    double firedAfter = timer.elapsed;
    if (timer.waitingForDelay) {
        if (timer.elapsed + TIME_TOLERANCE < timer.delay)
            return;
        // Time beyond the delay counts towards the first interval.
        timer.elapsed = std::max(0.0, timer.elapsed - timer.delay);
        timer.waitingForDelay = false;
    } else {
        if (timer.elapsed + TIME_TOLERANCE < timer.interval)
            return;
        // Interval 0 keeps no remainder and fires every frame. The max guards against a slightly
        // negative rest when the tolerance let the call come early.
        timer.elapsed = timer.interval > 0 ? std::max(0.0, timer.elapsed - timer.interval) : 0;
    }
    ++timer.timesExecuted;
    // The count already includes this call: with repeat 2 the third call finds 3 > 2 and is the
    // last.
    if (timer.repeat != REPEAT_FOREVER && timer.timesExecuted > timer.repeat) {
        // Marked before the call so that the call-back can schedule the same key afresh.
        timer.removed = true;
    }
    timer.callback(static_cast<float>(firedAfter));
}

void Scheduler::eraseRemovedEntries() {
    // Taken out before they are destroyed: a call-back may hold the last reference to a node,
    // whose destructor then unschedules here again and must find the lists whole.
    std::vector<std::unique_ptr<Timer>> removedTimers;
    std::vector<std::unique_ptr<UpdateEntry>> removedUpdates;
    for (auto& timer : timers_) {
        if (timer->removed)
            removedTimers.push_back(std::move(timer));
    }
    for (auto& entry : updates_) {
        if (entry->removed)
            removedUpdates.push_back(std::move(entry));
    }
    std::erase(timers_, nullptr);
    std::erase(updates_, nullptr);
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    if (!function)
        return;
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(function));
}

void Scheduler::runFunctionsPostedToMainThread() {
    // Swapped out so that the functions run without the lock: one that posts again would otherwise
    // block on the mutex its own thread holds. Clearing the queue from one of them does not stop
    // the rest of this batch.
    std::vector<std::function<void()>> running;
    {
        std::lock_guard lock(postedMutex_);
        running.swap(posted_);
    }
    for (auto& function : running)
        function();
}

void Scheduler::runOnMainThread(std::function<void()> function) {
    if (!function)
        return;
    // On the main thread the function runs ahead of anything still waiting in the queue.
    if (isMainThread())
        function();
    else
        performFunctionInMainThread(std::move(function));
}

void Scheduler::removeAllFunctionsToBePerformedInMainThread() {
    std::lock_guard lock(postedMutex_);
    posted_.clear();
}

}  // namespace engine
