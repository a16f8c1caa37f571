#pragma once
// How an opponent chooses whom to hunt and when it must strike, as free
// functions of plain values (no scene, no fighter). battle/RoleAi.cpp gathers
// the survivors and applies them; tests call them directly.
//
// Target choice: every other survivor within sight is a candidate, scored by
// how far away it looks:
//   score = horizontal distance × (1 − kHpPull × (1 − hp share)) / weight
// where the weight is the mission's `huntPlayer` for the player's hero and 1
// for everyone else. The lowest score is hunted (the first of equals), so a
// wounded fighter looks nearer than it is, and a mission weight above 1 draws
// the opponents to the player from further away.
//
// Commitment: a chaser whose target has been within its small range for
// kCommitSeconds releases at the first step its charge has reached level 1,
// whatever its range chances drew; a release the chances call for before
// level 1 waits for it instead of letting go of an empty charge.

#include <span>

struct HuntCandidate {
    float distance = 0;  // horizontal, to the chooser
    float hpShare = 1;   // hit points over full hit points, 0..1
    bool player = false; // the player's hero
};

// A fighter at no hit points looks this share nearer than it is.
inline constexpr float kHpPull = 0.5f;
// Seconds a target may stay within the small range before the chaser strikes.
inline constexpr float kCommitSeconds = 0.45f;

// The score above; lower is hunted first.
float HuntScore(const HuntCandidate& c, float playerWeight);

// The index of the candidate to hunt among those nearer than `sight`, or -1
// when none is. A weight of 0 or less counts as 1.
int PickHuntTarget(std::span<const HuntCandidate> candidates, float playerWeight, float sight);
