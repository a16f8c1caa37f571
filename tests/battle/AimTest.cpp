// The aiming indicator's length is the skill's real reach: a straight dash's
// arrow ends where that dash really ends, cut short by the wall that stops
// it (the same road rule and forward probes), and a thrown effect's line is
// its whole flight, which walls do not stop.

#include "SkillsFixture.h"

#include "battle/RoleSkillBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using battle_test::SkillsTest;

class AimTest : public SkillsTest {};

TEST_F(AimTest, ADashsArrowEndsWhereTheDashEndsWithOrWithoutAWall) {
    struct Case {
        const char* name;
        RoleKingType hero;
        int slot;
        float wallZ;  // the near face of a fixed wall across the way; 0 for none
    };
    const Case cases[] = {
        {"Kalto's dash on open ground", RoleKingType::Kalto, 0, 0},
        {"Kalto's dash toward a wall", RoleKingType::Kalto, 0, 6.0f},
        {"Kalto's dash with a wall closer than its probe", RoleKingType::Kalto, 0, 2.5f},
        {"Misola's flash toward a wall", RoleKingType::Misola, 0, 5.0f},
        {"Garrak's charge on open ground", RoleKingType::Garrak, 0, 0},
        {"Garrak's charge toward a wall", RoleKingType::Garrak, 0, 6.5f},
        {"Ombrel's second dash toward a wall", RoleKingType::Ombrel, 1, 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoleBase* hero = Hero(c.hero, {0, 0, 0});
        rt::SceneObject* wall =
            c.wallZ > 0 ? Box("wall", map()->RayLayer_wall_not(), {0, 0, c.wallZ + 0.5f}, {12, 2, 1}) : nullptr;
        const float aim = hero->AimLength(c.slot);
        const RoleSkillBase* skill = hero->MRoleSkill(c.slot);
        ASSERT_TRUE(skill);
        EXPECT_FLOAT_EQ(hero->AimLength(c.slot), aim) << "asking again casts the same rays";
        Release(hero, static_cast<float>(c.slot) + 1.0f);
        ASSERT_NE(hero->MRoleType(), RoleStateType::idle) << "released";
        ASSERT_TRUE(RunUntil([&] { return hero->MRoleType() == RoleStateType::idle; }));
        const float went = hero->transform().position().z;
        // Within one tick's step of the dash (speed × multiplier × 0.03 s).
        const float step = hero->MRoleMoveSp() * skill->MSkillConfig()._skill_spAdd * 0.03f + 0.05f;
        EXPECT_NEAR(aim, went, step);
        if (c.wallZ > 0) {
            EXPECT_LT(aim, c.wallZ) << "short of the wall";
        }
        if (wall) rt::Destroy(wall);
        rt::Destroy(&hero->object());
        Frames(1);
    }
}

TEST_F(AimTest, AThrownEffectsLineIsItsWholeFlightAndAWallDoesNotCutIt) {
    RoleBase* kalto = Hero(RoleKingType::Kalto, {0, 0, 0});
    const RoleSkillConfigData& axe = kalto->MRoleSkill(1)->MSkillConfig();
    const float flight = axe._ThrowSkill_spAdd * axe._ThrowSkill_time;
    ASSERT_GT(flight, axe._fx_range) << "the table's indicator size was shorter than the flight";
    EXPECT_FLOAT_EQ(kalto->AimLength(1), flight);
    rt::SceneObject* wall = Box("wall", map()->RayLayer_wall_not(), {0, 0, 4}, {12, 2, 1});
    EXPECT_FLOAT_EQ(kalto->AimLength(1), flight) << "the axe flies through walls";
    rt::Destroy(wall);
    // An opponent shows no indicator and casts nothing for one.
    RoleBase* other = Spawn(RoleKingType::Kalto, {5, 0, 0}, false);
    EXPECT_EQ(other->AimLength(0), 0.0f);
}

}  // namespace
