#include "BattleFixture.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using battle_test::BattleTest;

struct Snapshot {
    glm::vec3 position;
    float animatorTime = 0;
};

class PausedMatchTest : public BattleTest, public testing::WithParamInterface<std::uint64_t> {
protected:
    // The player and four opponents of every hero on the shipped AI rows,
    // spread out so they walk about for a while before they meet.
    std::vector<RoleBase*> Field() {
        std::vector<RoleBase*> out;
        out.push_back(Spawn(RoleKingType::Kalto, {0, 0, 0}, true));
        const RoleKingType heroes[] = {RoleKingType::Tevrin, RoleKingType::Misola, RoleKingType::Garrak,
                                       RoleKingType::Ombrel};
        const glm::vec3 at[] = {{6, 0, 6}, {-6, 0, 6}, {6, 0, -6}, {-6, 0, -6}};
        for (int i = 0; i < 4; ++i) out.push_back(Spawn(heroes[i], at[i], false));
        return out;
    }
    static Snapshot Take(RoleBase* f) {
        Snapshot s{f->transform().position()};
        if (rt::Animator* ani = f->MCurAni()) s.animatorTime = ani->NormalizedTime();
        return s;
    }
};

// Whatever each fighter is doing when the pause comes (walking, flying from a
// hit, mid-skill), nothing moves and no animator advances until the match
// goes on; the seeds vary who is doing what at that moment.
TEST_P(PausedMatchTest, NoFighterMovesWhilePaused) {
    rt::Rng().Seed(GetParam());
    std::vector<RoleBase*> fighters = Field();
    for (RoleBase* f : fighters) ASSERT_NE(f, nullptr);
    Frames(static_cast<int>(20 + GetParam() * 7));

    EventManager::GameRun(GameStatType::PauseGame);
    std::vector<Snapshot> before;
    for (RoleBase* f : fighters) before.push_back(Take(f));
    Frames(240);
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        const Snapshot now = Take(fighters[i]);
        EXPECT_LT(glm::distance(now.position, before[i].position), 1e-4f)
            << "fighter " << i << " (state " << EnumName(fighters[i]->MRoleType()) << ") moved while paused";
        EXPECT_FLOAT_EQ(now.animatorTime, before[i].animatorTime) << "fighter " << i << "'s animator ran while paused";
    }

    // And the match goes on where it stopped: somebody moves again.
    EventManager::GameRun(GameStatType::ContinueGame);
    Frames(120);
    float moved = 0;
    for (std::size_t i = 0; i < fighters.size(); ++i)
        moved += glm::distance(fighters[i]->transform().position(), before[i].position);
    EXPECT_GT(moved, 0.1f) << "the fighters stay frozen after the pause ends";
}

// Opponents held one by one (the guided first match does this while the
// player learns the controls) stand still and decide nothing: no press, no
// charge, no step, until they are let go; the player's hero is not held.
TEST_P(PausedMatchTest, HeldOpponentsDecideNothingUntilLetGo) {
    rt::Rng().Seed(GetParam());
    std::vector<RoleBase*> fighters = Field();
    for (RoleBase* f : fighters) ASSERT_NE(f, nullptr);
    for (std::size_t i = 1; i < fighters.size(); ++i) fighters[i]->PauseGameFun(nullptr);
    std::vector<Snapshot> before;
    for (RoleBase* f : fighters) before.push_back(Take(f));
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        for (std::size_t i = 1; i < fighters.size(); ++i) {
            ASSERT_FALSE(fighters[i]->MMouseIsDown()) << "held opponent " << i << " pressed at frame " << frame;
            ASSERT_FLOAT_EQ(fighters[i]->MChargeTime(), 0.0f) << "held opponent " << i << " charged";
        }
    }
    for (std::size_t i = 1; i < fighters.size(); ++i)
        EXPECT_LT(glm::distance(Take(fighters[i]).position, before[i].position), 1e-4f) << "opponent " << i;

    for (std::size_t i = 1; i < fighters.size(); ++i) fighters[i]->ContinueGameFun(nullptr);
    bool pressed = false;
    for (int frame = 0; frame < 240 && !pressed; ++frame) {
        Frames(1);
        for (std::size_t i = 1; i < fighters.size(); ++i) pressed = pressed || fighters[i]->MMouseIsDown();
    }
    EXPECT_TRUE(pressed) << "let go, the opponents play again";
}

INSTANTIATE_TEST_SUITE_P(Seeds, PausedMatchTest, testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u));

}  // namespace
