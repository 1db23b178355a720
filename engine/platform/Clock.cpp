/*
 * Reads the wall clock unless an override is set. Seconds are derived from milliseconds, and a
 * seconds override is wrapped into a millisecond one, so a single stored function under one mutex
 * serves both.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <mutex>

namespace engine {
namespace {

struct ClockOverride {
    std::mutex mutex;
    std::function<int64_t()> epochMilliseconds;
};

ClockOverride& clockOverride() {
    static ClockOverride instance;
    return instance;
}

}  // namespace

int64_t Clock::now() {
    // Rounded down, also before 1970.
    const int64_t milliseconds = nowMilliseconds();
    // Division truncates toward zero, so a negative remainder takes one more off: -1500 ms gives
    // -1 - 1 = -2.
    return milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
}

int64_t Clock::nowMilliseconds() {
    {
        ClockOverride& override = clockOverride();
        // The override runs under this lock, so it must not itself ask Clock for the time or set
        // an override.
        std::lock_guard lock(override.mutex);
        if (override.epochMilliseconds)
            return override.epochMilliseconds();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::setOverride(std::function<int64_t()> epochSeconds) {
    // An empty function must not be wrapped: the lambda would count as set and throw when called.
    if (!epochSeconds) {
        setMillisecondOverride(nullptr);
        return;
    }
    setMillisecondOverride([epochSeconds = std::move(epochSeconds)] { return epochSeconds() * 1000; });
}

void Clock::setMillisecondOverride(std::function<int64_t()> epochMilliseconds) {
    ClockOverride& override = clockOverride();
    std::lock_guard lock(override.mutex);
    override.epochMilliseconds = std::move(epochMilliseconds);
}

std::tm Clock::localDate(int64_t epochSeconds) {
    const std::time_t time = static_cast<std::time_t>(epochSeconds);
    std::tm date{};
    localtime_r(&time, &date);
    return date;
}

}  // namespace engine
