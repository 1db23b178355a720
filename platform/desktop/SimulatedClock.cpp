#include "platform/desktop/SimulatedClock.h"

#include <cmath>

#include "engine/platform/Clock.h"

namespace desktop {

SimulatedClock::SimulatedClock(int64_t startEpochMilliseconds) : startMilliseconds_(startEpochMilliseconds) {
    engine::Clock::setMillisecondOverride([this] { return nowMilliseconds(); });
}

SimulatedClock::~SimulatedClock() {
    engine::Clock::setMillisecondOverride(nullptr);
}

void SimulatedClock::advance(float seconds) {
    if (seconds > 0)
        elapsedNanoseconds_ += std::llround(static_cast<double>(seconds) * 1e9);
}

int64_t SimulatedClock::nowMilliseconds() const {
    return startMilliseconds_ + elapsedNanoseconds_.load() / 1'000'000;
}

}  // namespace desktop
