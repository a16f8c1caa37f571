// Effects in flight end by themselves whatever happens to their caster or to
// the match: they expire and go back to their pool.
#include "SkillsFixture.h"

#include "battle/RoleSkillFx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

class EffectLifetimeTest : public battle_test::SkillsTest {
protected:
    static void Kill(RoleBase* f) {
        const std::array<float, 4> adds{0, 0, 0, 0};
        f->Role_BeAtkFun("killer", RoleKingType::Kalto, RoleSkillType::behit, 1e9f, adds, {1, 0, 0});
    }
    // Armed effects, and of those the flying ones.
    std::vector<RoleSkillFx*> Armed(bool flyingOnly = false) {
        std::vector<RoleSkillFx*> all;
        engine->FindObjectsOfType(all, true);
        std::erase_if(all, [&](RoleSkillFx* e) { return !e->MIsArmed() || (flyingOnly && !e->mRoleIsMove); });
        return all;
    }
};

// Tevrin looses his fan (five arrows, 0.7 s of life) and is killed while the
// arrows fly. Whoever he was, every arrow is back in the pool once its life
// is over, and a fallen opponent's body is back in its own pool too.
struct FallenCaster {
    const char* name;
    bool casterIsPlayer;
    bool othersLeft;  // a third fighter keeps the match going after the caster falls
};

class ArrowsOfAFallenCaster : public EffectLifetimeTest, public testing::WithParamInterface<FallenCaster> {};

TEST_P(ArrowsOfAFallenCaster, FlyOnAndGoBackWithinTheirLife) {
    const FallenCaster& c = GetParam();
    RoleBase* caster = Spawn(RoleKingType::Tevrin, {0, 0, 0}, c.casterIsPlayer);
    RoleBase* other = Spawn(RoleKingType::Garrak, {0, 0, -30}, !c.casterIsPlayer);
    RoleBase* third = c.othersLeft ? Spawn(RoleKingType::Garrak, {30, 0, -30}, false) : nullptr;
    for (RoleBase* f : {other, third}) {
        if (f) battle_test::Identity(f).isEnded = true;  // stand still, far behind the caster
    }
    Frames(1);
    const std::size_t skinsIdle = PoolManager::Instance()->IdleCount("Tevrin_skin01");
    const rt::Ref<RoleBase> casterRef(caster);

    Release(caster, 2.0f);
    for (int i = 0; i < 120 && Armed(true).size() < 5; ++i) Frames(1);
    ASSERT_EQ(Armed(true).size(), 5u) << "the fan left the bow";
    Kill(caster);
    Frames(60);  // the arrows' life (0.7 s) and the death flight, with room to spare

    EXPECT_TRUE(Armed().empty()) << Armed().size() << " effects still out";
    EXPECT_EQ(PoolManager::Instance()->IdleCount("Tevrin_skill_twoFx"), 5u);
    if (!c.casterIsPlayer) {
        EXPECT_FALSE(casterRef) << "the fallen opponent's fighter went with its body";
        EXPECT_EQ(PoolManager::Instance()->IdleCount("Tevrin_skin01"), skinsIdle + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Casters, ArrowsOfAFallenCaster,
                         testing::Values(FallenCaster{"ThePlayerEndingTheMatch", true, false},
                                         FallenCaster{"AnOpponentTheMatchGoingOn", false, true},
                                         FallenCaster{"TheLastOpponentEndingTheMatch", false, false}),
                         [](const testing::TestParamInfo<FallenCaster>& i) { return std::string(i.param.name); });

// When the match is over or gone, an effect still flying goes back at its
// next step; a pause only holds it.
TEST_F(EffectLifetimeTest, AFlyingEffectHoldsWhilePausedAndGoesBackWhenTheMatchIsNoLongerRunning) {
    RoleBase* t = Spawn(RoleKingType::Tevrin, {0, 0, 0}, true);
    Frames(1);
    Release(t, 1.0f);
    for (int i = 0; i < 120 && Armed(true).empty(); ++i) Frames(1);
    ASSERT_EQ(Armed(true).size(), 1u);
    RoleSkillFx* arrow = Armed(true).front();

    EventManager::GameRun(GameStatType::PauseGame);
    const glm::vec3 at = arrow->transform().position();
    Frames(120);  // longer than its life
    EXPECT_TRUE(arrow->MIsArmed()) << "paused";
    EXPECT_EQ(arrow->transform().position(), at) << "paused";

    EventManager::GameRun(GameStatType::ResultGame);
    Frames(1);
    EXPECT_FALSE(arrow->MIsArmed());
    EXPECT_EQ(PoolManager::Instance()->IdleCount("Tevrin_skill_oneFx"), 1u);
}

// Ten fighters on the largest map, each releasing a skill of the next level
// every second for half a minute (the skills battle bench): fighters fall,
// bodies go back to the pool, the player falls too and the match ends while
// attacks are still loosing effects. The effects out at any time stay within
// what one volley per fighter can put out, and the scene does not grow once
// warm.
TEST_F(EffectLifetimeTest, ALongBattleWithSkillsFiringKeepsItsEffectsAndObjectsBoundedPastItsEnd) {
    roster->mStageOverride = 5;
    roster->SetRoleData();
    Frames(3);
    EventManager::GameRun(GameStatType::RunGame);
    std::vector<rt::Ref<RoleBase>> fighters;
    for (const rt::Ref<rt::SceneObject>& o : MapManager::Instance()->AllRoleList()) {
        if (RoleBase* f = o ? o->GetComponent<RoleBase>() : nullptr) fighters.emplace_back(f);
    }
    ASSERT_EQ(fighters.size(), 10u);
    // Each fighter releases once a second and no effect lives a second: at
    // most one volley (eight arrows, the largest) per fighter is out at once.
    constexpr std::size_t kMostOut = 10 * 8;
    std::size_t warmObjects = 0;
    std::size_t mostArmed = 0;
    int level = 0;
    for (int frame = 0; frame < 30 * 60; ++frame) {
        if (frame % 60 == 0) {
            level = level % 3 + 1;
            for (const rt::Ref<RoleBase>& ref : fighters) {
                RoleBase* f = ref.Get();
                if (f && !f->MRoleIsDie() &&
                    (f->MRoleType() == RoleStateType::idle || f->MRoleType() == RoleStateType::move)) {
                    Release(f, static_cast<float>(level));
                }
            }
        }
        Frames(1);
        mostArmed = std::max(mostArmed, Armed().size());
        if (frame == 5 * 60) warmObjects = engine->ObjectCount();
    }
    EXPECT_LE(mostArmed, kMostOut);
    EXPECT_LE(engine->ObjectCount(), warmObjects + warmObjects / 4)
        << "objects after 5 s: " << warmObjects << ", after 30 s: " << engine->ObjectCount();
}

}  // namespace
