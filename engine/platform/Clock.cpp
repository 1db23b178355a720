#include "engine/platform/Clock.h"

#include <chrono>
#include <mutex>

namespace engine {
namespace {

struct ClockOverride {
    std::mutex mutex;
    std::function<int64_t()> epochSeconds;
};

ClockOverride& clockOverride() {
    static ClockOverride instance;
    return instance;
}

}  // namespace

int64_t Clock::now() {
    return nowMilliseconds() / 1000;
}

int64_t Clock::nowMilliseconds() {
    {
        ClockOverride& override = clockOverride();
        std::lock_guard lock(override.mutex);
        if (override.epochSeconds)
            return override.epochSeconds() * 1000;
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::setOverride(std::function<int64_t()> epochSeconds) {
    ClockOverride& override = clockOverride();
    std::lock_guard lock(override.mutex);
    override.epochSeconds = std::move(epochSeconds);
}

std::tm Clock::localDate(int64_t epochSeconds) {
    const std::time_t time = static_cast<std::time_t>(epochSeconds);
    std::tm date{};
    localtime_r(&time, &date);
    return date;
}

}  // namespace engine
