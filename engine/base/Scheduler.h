// Time-driven call-backs, owned by the director and stepped once per frame: timers with an
// interval, a repeat count and a first delay, per-frame updates by priority, pausing per target,
// and the queue through which other threads hand work to the main thread. That queue is the
// only part that other threads may call.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // A repeat count that never runs out.
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max();
    // Engine services (the action manager) update before every other target.
    static constexpr int PRIORITY_SYSTEM = std::numeric_limits<int>::min();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback` first `delay` seconds from the next frame on, then every `interval`
    // seconds (0: every frame), `repeat` more times after the first (REPEAT_FOREVER: until
    // unscheduled). The call-back receives the seconds since its previous call. Scheduling a key
    // that the target already has replaces it. A target that is paused stays paused; one that
    // keeps its own paused state (setPausedQuery) ignores `paused`.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    // Every `interval` seconds until unscheduled.
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // One per-frame update per target; lower priorities run first, all before the timers.
    void scheduleUpdate(void* target, int priority, Callback callback, bool paused = false);
    void unscheduleUpdate(void* target);

    // Drops the timers and the update of the target, and forgets its paused state.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;
    // A target that keeps its own paused state (a node, whose actions and listeners read the
    // same state) is asked before each of its calls instead of being paused here. It must stay
    // alive while set; an empty query forgets it.
    void setPausedQuery(const void* target, std::function<bool()> isPaused);

    // One frame. Call-backs may schedule, unschedule and pause anything, their own entry
    // included; what is scheduled during the frame first runs in the next one.
    void update(float dt);

    // Thread safe: `function` runs on the main thread inside a later frame, in posting order.
    void performFunctionInMainThread(std::function<void()> function);
    // Runs what was posted so far; what those functions post waits for the next call.
    void runFunctionsPostedToMainThread();
    void removeAllFunctionsToBePerformedInMainThread();

    // The main thread is the one that made the scheduler: the director makes it at launch,
    // before any platform call-back can arrive.
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Runs `function` at once when called on the main thread, else posts it as above.
    void runOnMainThread(std::function<void()> function);

private:
    struct Timer;
    struct UpdateEntry;

    Timer* findTimer(const std::string& key, const void* target) const;
    void tick(Timer& timer, double dt);
    void eraseRemovedEntries();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::unordered_set<const void*> pausedTargets_;
    std::unordered_map<const void*, std::function<bool()>> pausedQueries_;
    bool updating_ = false;
    uint64_t nextOrder_ = 0;

    const std::thread::id mainThread_ = std::this_thread::get_id();
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace engine
