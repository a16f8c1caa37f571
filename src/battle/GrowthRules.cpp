#include "battle/GrowthRules.h"

#include <algorithm>
#include <cmath>

LevelExpStep AddLevelExp(float held, float gain, float needed) {
    LevelExpStep s;
    s.exp = held + gain;
    if (needed > 0.0f && s.exp >= needed) {
        s.exp = std::fmod(s.exp, needed);
        s.levelUp = true;
    }
    return s;
}

float KeepMissingHp(float hp, float oldMax, float newMax) { return newMax - (oldMax - hp); }

int TalentRowLevel(int stored, int levelMax) {
    // Compare in wide ints so a stored level near INT_MAX does not wrap.
    const long long row = std::min<long long>(static_cast<long long>(stored) + 1, levelMax);
    return static_cast<int>(std::max<long long>(row, 1));
}
