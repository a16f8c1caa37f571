/*
 * Scores hunt candidates by weighted distance and picks the lowest score in one pass.
 */
#include "battle/HuntRules.h"

#include <algorithm>

float HuntScore(const HuntCandidate& c, float playerWeight) {
    const float weight = c.player && playerWeight > 0 ? playerWeight : 1.0f;
    const float share = std::clamp(c.hpShare, 0.0f, 1.0f);
    // Distance 10 at hpShare 0.2 scores 10 × (1 − 0.5 × 0.8) = 6, and a player weight of 2 halves
    // that to 3.
    return c.distance * (1.0f - kHpPull * (1.0f - share)) / weight;
}

int PickHuntTarget(std::span<const HuntCandidate> candidates, float playerWeight, float sight) {
    int best = -1;
    float bestScore = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Written negated so that a NaN distance is skipped too.
        if (!(candidates[i].distance < sight)) continue;
        const float s = HuntScore(candidates[i], playerWeight);
        if (best < 0 || s < bestScore) {
            best = static_cast<int>(i);
            bestScore = s;
        }
    }
    return best;
}
