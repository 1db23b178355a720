// Wall-clock time for the few places that need the date (play records, daily checks). Logic
// that animates takes dt from the director instead. Tests replace the clock with setOverride.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace engine {

class Clock {
public:
    // Epoch seconds, 64-bit.
    static int64_t now();
    // Epoch milliseconds, the override's own under a millisecond override.
    static int64_t nowMilliseconds();
    // Replace the system clock with one counting whole seconds or milliseconds; nullptr
    // restores it.
    static void setOverride(std::function<int64_t()> epochSeconds);
    static void setMillisecondOverride(std::function<int64_t()> epochMilliseconds);
    // The local civil date and time of an epoch second.
    static std::tm localDate(int64_t epochSeconds);
};

}  // namespace engine
