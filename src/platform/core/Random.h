#pragma once
// The one random source of the game. Seedable, so tests and the simulator
// reproduce a match exactly (`--seed N`).

#include <cstdint>
#include <random>

namespace rt {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) : engine_(seed) {}
    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1).
    float Value();
    std::uint64_t Next() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

// The process-wide source.
Random& Rng();

}  // namespace rt
