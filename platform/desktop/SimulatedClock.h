// The headless runner's clock: it starts at a given time and then moves only with the frames the
// runner steps, so that play time counts simulated seconds and a script prints the same lines
// and pictures on every run. Installed behind the engine's clock while it lives.
#pragma once

#include <atomic>
#include <cstdint>

namespace desktop {

class SimulatedClock {
public:
    explicit SimulatedClock(int64_t startEpochMilliseconds);
    // Gives the engine the system clock back.
    ~SimulatedClock();
    SimulatedClock(const SimulatedClock&) = delete;
    SimulatedClock& operator=(const SimulatedClock&) = delete;

    void advance(float seconds);
    int64_t nowMilliseconds() const;

private:
    int64_t startMilliseconds_;
    // Kept in nanoseconds so that sixty frames of 1/60 s add up to a second; read from any thread.
    std::atomic<int64_t> elapsedNanoseconds_{0};
};

}  // namespace desktop
