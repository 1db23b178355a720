// The engine's random generator: the one source of the game's chance (callback keys, shuffles
// of alerts and icons), seedable so that a test can replay a draw. Particles keep their own
// seeded source. A main-thread object, like the rest of the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace engine {

// splitmix64's finaliser: spreads the bits of a counter or a clock into a well-mixed 64-bit
// number, small, fast and the same everywhere, unlike the standard distributions.
inline uint64_t splitMix64(uint64_t bits) {
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ull;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBull;
    return bits ^ (bits >> 31);
}

class Random {
public:
    static Random& getInstance();

    // Restarts the sequence: the same seed gives the same draws.
    void seed(uint32_t seed);
    // Uniform from low to high, both included; a low above high answers low.
    int64_t nextInt(int64_t low, int64_t high);
    // Uniform index below count; 0 when count is 0.
    std::size_t nextIndex(std::size_t count);
    // For the standard distributions and algorithms.
    std::mt19937& generator();

private:
    Random();
    std::mt19937 generator_;
};

}  // namespace engine
