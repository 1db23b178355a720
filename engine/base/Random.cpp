/*
 * Wraps one Mersenne Twister, seeded from the system's random device until seed() restarts it;
 * every draw advances that shared state.
 */
#include "engine/base/Random.h"

#include "engine/base/MainThread.h"

namespace engine {

Random& Random::getInstance() {
    static Random instance;
    return instance;
}

Random::Random() : generator_(std::random_device{}()) {}

void Random::seed(uint32_t seed) {
    ENGINE_ASSERT_MAIN_THREAD();
    generator_.seed(seed);
}

int64_t Random::nextInt(int64_t low, int64_t high) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Equal bounds return here without using up a draw.
    if (low >= high)
        return low;
    return std::uniform_int_distribution<int64_t>(low, high)(generator_);
}

std::size_t Random::nextIndex(std::size_t count) {
    if (count == 0)
        return 0;
    // nextInt includes its upper bound: count 5 draws 0 to 4.
    return static_cast<std::size_t>(nextInt(0, static_cast<int64_t>(count - 1)));
}

std::mt19937& Random::generator() {
    ENGINE_ASSERT_MAIN_THREAD();
    return generator_;
}

}  // namespace engine
