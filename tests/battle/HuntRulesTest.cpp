/*
 * Runs PickHuntTarget over a table of candidate lists and compares the index it returns, -1
 * standing for nobody, then pins the HuntScore arithmetic on two lone candidates. The lowest score
 * wins: missing hit points bring a score down, and the mission's weight divides the player's score
 * alone.
 */
#include "battle/HuntRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Whom an opponent hunts among the survivors it sees.
TEST(HuntRules, TheNearestWeakestIsHuntedWithThePlayerWeightedByTheMission) {
    struct Case {
        const char* name;
        std::vector<HuntCandidate> candidates;
        float playerWeight;
        float sight;
        int picked;
    };
    // A candidate reads distance, share of hit points left, and whether it is the player. With
    // weight 2 the player at 9 scores 9 / 2 = 4.5, which beats 5 but loses to 4; with weight 0.5
    // the player at 5 scores 10 and loses to 6.
    const Case cases[] = {
        {"the nearest", {{8, 1, false}, {5, 1, false}, {6, 1, true}}, 1, 1000, 1},
        {"a mission weight of 2 draws it to the player from further away", {{5, 1, false}, {9, 1, true}}, 2, 1000, 1},
        {"the same weight loses to a much nearer opponent", {{4, 1, false}, {9, 1, true}}, 2, 1000, 0},
        {"a weight below 1 turns it away from the player", {{6, 1, false}, {5, 1, true}}, 0.5f, 1000, 0},
        {"a wounded fighter looks nearer", {{5, 1, false}, {8, 0.1f, false}}, 1, 1000, 1},
        {"but not from any distance", {{5, 1, false}, {12, 0.1f, false}}, 1, 1000, 0},
        {"hit points outside 0..1 count as their bound", {{5, 1, false}, {9, -3, false}}, 1, 1000, 1},
        {"equals: the first", {{5, 1, false}, {5, 1, false}}, 1, 1000, 0},
        {"only within sight", {{5, 1, false}, {2, 1, false}}, 1, 4, 1},
        {"nobody within sight", {{5, 1, false}}, 1, 4, -1},
        {"nobody at all", {}, 1, 1000, -1},
        {"a weight of 0 counts as 1", {{5, 1, false}, {6, 1, true}}, 0, 1000, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PickHuntTarget(c.candidates, c.playerWeight, c.sight), c.picked) << c.name;
    }
    // The score itself: distance × (1 − pull × missing share) / weight.
    EXPECT_FLOAT_EQ(HuntScore({10, 0, false}, 3), 10 * (1 - kHpPull));
    EXPECT_FLOAT_EQ(HuntScore({10, 1, true}, 2), 5);
}

}  // namespace
