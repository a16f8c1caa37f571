/*
 * Each draw from a non-empty range advances the shared engine, while an empty range consumes
 * nothing.
 */
#include "platform/core/Random.h"

namespace rt {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(engine_);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(engine_);
}

float Random::Value() {
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    float v = d(engine_);
    // Float rounding can produce exactly 1, which the half-open range must not return.
    return v >= 1.0f ? 0.0f : v;
}

Random& Rng() {
    static Random r;
    return r;
}

}  // namespace rt
