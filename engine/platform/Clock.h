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
    // Epoch milliseconds; under an override, the override's seconds times 1000.
    static int64_t nowMilliseconds();
    // Replaces the system clock; nullptr restores it.
    static void setOverride(std::function<int64_t()> epochSeconds);
    // The local civil date and time of an epoch second.
    static std::tm localDate(int64_t epochSeconds);
};

}  // namespace engine
