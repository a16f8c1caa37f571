#pragma once
// The rules of in-match growth that need no fighter: experience towards the
// next level, hit points when the maximum changes, and the talent row a
// stored talent level reads.

struct LevelExpStep {
    float exp = 0;         // experience held after the gain
    bool levelUp = false;  // the gain reached the next level
};

// Adds `gain` to `held`. Reaching `needed` is one level, and only one per
// gain: what is held becomes the floating-point remainder by `needed`, so
// whole multiples beyond the first are not carried (250 of 100 from 0 is one
// level with 50 held). A `needed` of 0 or less never levels up.
LevelExpStep AddLevelExp(float held, float gain, float needed);

// Hit points after the maximum moves from oldMax to newMax, keeping the same
// missing amount (300 of 500 becomes 400 of 600). Not clamped; the hit point
// write that follows clamps.
float KeepMissingHp(float hp, float oldMax, float newMax);

// The talent-upgrade row a stored talent level reads: one above the stored
// level, at most levelMax and at least 1 (level 0, never bought, reads row 1).
int TalentRowLevel(int stored, int levelMax);
