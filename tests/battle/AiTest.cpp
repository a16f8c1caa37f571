#include "app/Boot.h"
#include "battle/FighterAccess.h"
#include "battle/MapManager.h"
#include "battle/RoleAi.h"
#include "battle/RoleBase.h"
#include "battle/RoleManager.h"
#include "frame/EventManager.h"
#include "heroes/Heroes.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using testing_support::EngineTest;

// A row with every chance off and short, fixed spans; each test turns on
// what it checks.
AiConfigData QuietRow() {
    AiConfigData r;
    r.moveSp = 6;
    r.seeAngle = 0;
    r.click_TimeMin = 0.09f;
    r.click_TimeMax = 0.09f;
    r.normal_MoveTimeMin = 0.3f;
    r.normal_MoveTimeMax = 0.6f;
    r.normal_RotateAngle = 30;
    r.chase_MoveTimeMin = 0.3f;
    r.chase_MoveTimeMax = 0.3f;
    r.chase_BigRange = 9;
    r.chase_SmallRange = 3;
    return r;
}

// Bare fighters (a capsule and a body) registered with the roster, so the
// survivors list holds them as a match would.
class AiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CreateManagers(ManagerSet::Battle);
        EventManager::ResetForTests();
        RegisterHeroes();
        MapManager::Instance()->InitMap();
        roster = RoleManager::Instance();
        EventManager::GameRun(GameStatType::RunGame);
        rt::Rng().Seed(1234);
    }
    void TearDown() override {
        EngineTest::TearDown();
        EventManager::ResetForTests();
    }
    RoleBase* Spawn(const char* name, glm::vec3 at, bool main) {
        rt::SceneObject* o = rt::CreateObject(name);
        o->transform().setPosition(at);
        o->AddComponent<rt::CapsuleCollider>();
        auto* body = o->AddComponent<rt::Rigidbody>();
        body->setUseGravity(false);
        RoleBase* f = RoleBase::AddHero(*o, 0);
        battle_test::Identity(f).isMain = main;
        battle_test::Identity(f).isEnded = false;
        battle_test::Identity(f).id = roster->SeBirthtRoleIdAndData(o, 0, name, RoleKingType::Kalto, "skin", "headIcon_0", main)->_id;
        auto& charge = battle_test::Charge(f);
        charge.levelRate[0] = charge.levelRate[1] = charge.levelRate[2] = 0.03f;
        return f;
    }
    RoleBase* Opponent(const AiConfigData& row, glm::vec3 at = {0, 1, 0}) {
        RoleBase* f = Spawn("ai", at, false);
        Frames(1);
        f->SetAiConfig(row);
        return f;
    }
    // Decision steps until pressing (the press delay runs out first).
    void StepUntilPressed(RoleBase* f) {
        for (int i = 0; i < 100 && !f->MMouseIsDown(); ++i) f->AiMouseFun();
        ASSERT_TRUE(f->MMouseIsDown());
    }
    RoleManager* roster = nullptr;
};

TEST_F(AiTest, ItChasesOnlyWithTheLookAtChanceAndOnlyFightersWithinReach) {
    struct Case {
        const char* name;
        float lookAtPro;
        glm::vec3 other;
        bool chases;
    };
    // The reach is seeAngle + 1000 in the horizontal plane.
    const Case cases[] = {
        {"chance 0 never chases", 0, {3, 1, 0}, false},
        {"chance 100 chases the near fighter", 100, {3, 1, 0}, true},
        {"height does not count", 100, {0, 500, 3}, true},
        {"beyond the reach nobody is chased", 100, {1001, 1, 0}, false},
    };
    for (const auto& c : cases) {
        AiConfigData row = QuietRow();
        row.chase_LookAtPro = c.lookAtPro;
        RoleBase* f = Opponent(row);
        RoleBase* other = Spawn("other", c.other, false);
        bool chased = false;
        for (int i = 0; i < 600; ++i) {
            f->AiMouseFun();
            chased = chased || f->MAi()->mAiIsChaseRole;
        }
        EXPECT_EQ(chased, c.chases) << c.name;
        if (chased) {
            EXPECT_EQ(f->MAi()->mAiChaseRoleID, other->MRoleID()) << c.name;
        }
        rt::Destroy(&f->object());
        rt::Destroy(&other->object());
        roster->BirthtRoleIdAndDataDic_Remove(f->MRoleID());
        roster->BirthtRoleIdAndDataDic_Remove(other->MRoleID());
        Frames(1);
    }
}

TEST_F(AiTest, ATargetThatLeavesTheSurvivorsEndsTheChaseAtTheNextStep) {
    AiConfigData row = QuietRow();
    row.chase_LookAtPro = 100;
    RoleBase* f = Opponent(row);
    RoleBase* target = Spawn("target", {0, 1, 20}, false);
    for (int i = 0; i < 200 && !f->MAi()->mAiIsChaseRole; ++i) f->AiMouseFun();
    ASSERT_TRUE(f->MAi()->mAiIsChaseRole);
    roster->BirthtRoleIdAndDataDic_Remove(target->MRoleID());
    f->AiMouseFun();
    EXPECT_FALSE(f->MAi()->mAiIsChaseRole);
    EXPECT_TRUE(f->MAi()->mAiChaseRoleID.empty());
    EXPECT_TRUE(f->MMouseIsDown()) << "the press goes on; only the chase ends";
}

TEST_F(AiTest, AChaserAimsAtItsTargetUntilItsWalkIsBlocked) {
    AiConfigData row = QuietRow();
    row.chase_LookAtPro = 100;
    row.chase_MoveTimeMin = row.chase_MoveTimeMax = 100;  // no re-decision in this test
    RoleBase* f = Opponent(row);
    RoleBase* target = Spawn("target", {10, 1, 10}, false);
    for (int i = 0; i < 200 && !f->MAi()->mAiIsChaseRole; ++i) f->AiMouseFun();
    ASSERT_TRUE(f->MAi()->mAiIsChaseRole);
    struct Case {
        const char* name;
        glm::vec3 velocity;
        bool stillLooks;
    };
    const Case cases[] = {{"walking", {1, 0, 1}, true}, {"blocked", {0, 0, 0}, false}};
    for (const auto& c : cases) {
        f->MAi()->mAiIsLookAtRole = true;
        f->MCurRig()->setVelocity(c.velocity);
        f->AiMouseFun();
        EXPECT_EQ(f->MAi()->mAiIsLookAtRole, c.stillLooks) << c.name;
        const glm::vec3 want = f->MAi()->mAiDefendMoveDir;
        EXPECT_NEAR(glm::dot(want, glm::normalize(glm::vec3(1, 0, 1))), 1.0f, 1e-4f) << c.name << ": aims this step";
    }
    // With look-at off, the next step walks straight on its heading, wherever the target is.
    const glm::vec3 heading = f->transform().forward();
    target->transform().setPosition({-10, 1, 0});
    f->MCurRig()->setVelocity({0, 0, 0});
    f->AiMouseFun();
    EXPECT_NEAR(glm::dot(f->MAi()->mAiDefendMoveDir, heading), 1.0f, 1e-4f);
}

TEST_F(AiTest, RangesReleaseOnEntryWithTheirChanceAndTheSmallOneWaitsAStep) {
    struct Case {
        const char* name;
        float bigPar, smallPar;
        float distance;
        int stepsToRelease;  // -1: never within the steps tried
    };
    const Case cases[] = {
        {"big range at once", 100, 0, 5, 1},
        {"big range with chance 0 never", 0, 0, 5, -1},
        {"small range outside it: never", 0, 100, 5, -1},
        {"inside both: the small one is tried the step after", 0, 100, 2, 2},
    };
    for (const auto& c : cases) {
        AiConfigData row = QuietRow();
        row.chase_LookAtPro = 100;
        row.chase_MoveTimeMin = row.chase_MoveTimeMax = 100;
        row.chase_BigRangePar = c.bigPar;
        row.chase_SmallRangePar = c.smallPar;
        RoleBase* f = Opponent(row);
        RoleBase* target = Spawn("target", {0, 1, c.distance}, false);
        for (int i = 0; i < 200 && !f->MAi()->mAiIsChaseRole; ++i) f->AiMouseFun();
        ASSERT_TRUE(f->MAi()->mAiIsChaseRole) << c.name;
        int released = -1;
        for (int step = 1; step <= 5 && released < 0; ++step) {
            f->AiMouseFun();
            if (!f->MMouseIsDown()) released = step;
        }
        EXPECT_EQ(released, c.stepsToRelease) << c.name;
        rt::Destroy(&f->object());
        rt::Destroy(&target->object());
        roster->BirthtRoleIdAndDataDic_Remove(f->MRoleID());
        roster->BirthtRoleIdAndDataDic_Remove(target->MRoleID());
        Frames(1);
    }
}

TEST_F(AiTest, AChargeLevelReleasesWithTheSkillChanceAndPicksThatLevelsSkill) {
    struct Case {
        const char* name;
        float skillPro;
        bool released;
    };
    const Case cases[] = {{"chance 100 releases at level 1", 100, true}, {"chance 0 holds on", 0, false}};
    for (const auto& c : cases) {
        AiConfigData row = QuietRow();
        row.skill_AtkPro = c.skillPro;
        row.normal_MoveTimeMin = row.normal_MoveTimeMax = 100;
        RoleBase* f = Opponent(row);
        StepUntilPressed(f);
        // 0.03 a step: level 1 after 34 steps.
        for (int i = 0; i < 40 && f->MMouseIsDown(); ++i) f->AiMouseFun();
        EXPECT_EQ(!f->MMouseIsDown(), c.released) << c.name;
        if (c.released) {
            EXPECT_EQ(f->MRoleType(), RoleStateType::atk_1) << c.name;
            EXPECT_EQ(f->MUseSkillIndex(), 1) << c.name;
            const float wait = f->MAi()->mAiNormal_MoveTimer;
            EXPECT_GT(wait, 0.0f) << c.name << ": waits a press delay";
            EXPECT_LE(wait, row.click_TimeMax) << c.name;
        }
        rt::Destroy(&f->object());
        roster->BirthtRoleIdAndDataDic_Remove(f->MRoleID());
        Frames(1);
    }
}

TEST_F(AiTest, AHitCancelsThePressAndTheChargeAndWaitsAPressDelay) {
    AiConfigData row = QuietRow();
    row.click_TimeMin = 1.0f;
    row.click_TimeMax = 2.0f;
    RoleBase* f = Opponent(row);
    StepUntilPressed(f);
    for (int i = 0; i < 20; ++i) f->AiMouseFun();
    ASSERT_GT(battle_test::Charge(f).time, 0.0f);
    EXPECT_FALSE(f->AiBeHitFun()) << "an opponent answers false";
    EXPECT_FALSE(f->MMouseIsDown());
    EXPECT_FLOAT_EQ(battle_test::Charge(f).time, 0.0f);
    EXPECT_FALSE(f->MRoleIsMove());
    const float wait = f->MAi()->mAiNormal_MoveTimer;
    EXPECT_GE(wait, 1.0f);
    EXPECT_LE(wait, 2.0f);
    // It presses again only once that delay has run down.
    const int stepsBefore = static_cast<int>(wait / 0.03f) - 1;
    for (int i = 0; i < stepsBefore; ++i) f->AiMouseFun();
    EXPECT_FALSE(f->MMouseIsDown());
    for (int i = 0; i < 3; ++i) f->AiMouseFun();
    EXPECT_TRUE(f->MMouseIsDown());

    RoleBase* player = Spawn("player", {5, 1, 0}, true);
    EXPECT_TRUE(player->AiBeHitFun()) << "the player's fighter answers true";
}

TEST_F(AiTest, TheFirstWalkSpanAfterAPressIsWithinItsRange) {
    AiConfigData row = QuietRow();
    row.normal_MoveTimeMin = 0.5f;
    row.normal_MoveTimeMax = 0.8f;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        rt::Rng().Seed(seed);
        RoleBase* f = Opponent(row);
        StepUntilPressed(f);
        const float span = f->MAi()->mAiNormal_MoveTimer;
        EXPECT_GE(span, 0.5f) << seed;
        EXPECT_LE(span, 0.8f) << seed;
        EXPECT_EQ(f->MRoleType(), RoleStateType::move) << seed;
        EXPECT_TRUE(f->MRoleIsMove()) << seed;
        rt::Destroy(&f->object());
        roster->BirthtRoleIdAndDataDic_Remove(f->MRoleID());
        Frames(1);
    }
}

TEST_F(AiTest, TheForwardProbeTurnsAnOpponentAwayFromWallsOnly) {
    MapManager* map = MapManager::Instance();
    struct Case {
        const char* name;
        int layer;
        bool turns;
    };
    const Case cases[] = {{"wall_not", map->RayLayer_wall_not(), true},
                          {"wall_obstacle", map->RayLayer_wall_obstacle(), true},
                          {"anything else", 0, false}};
    for (const auto& c : cases) {
        RoleBase* f = Opponent(QuietRow(), {20, 1, 20});
        rt::SceneObject* wall = rt::CreateObject("wall");
        wall->setLayer(c.layer);
        wall->transform().setPosition({0, 1, 3});
        wall->AddComponent<rt::BoxCollider>()->setSize({10, 2, 1});
        Frames(1);
        rt::Physics::SyncTransforms();
        const glm::vec3 forward = glm::normalize(glm::vec3(1, 0, 1));
        auto hit = rt::Physics::Raycast({0, 1, 0}, forward, 5, ~0u);
        ASSERT_TRUE(hit) << c.name;
        battle_test::Probe(f).forward = forward;
        f->MAi()->mAiNormal_MoveTimer = 5;
        EXPECT_EQ(f->AiMoveForwardJudge(*hit), c.turns) << c.name;
        if (c.turns) {
            const glm::vec3 want = f->MAi()->mAiDefendMoveDir;
            EXPECT_NEAR(glm::dot(want, glm::normalize(glm::vec3(1, 0, -1))), 1.0f, 1e-4f) << c.name;
            EXPECT_FLOAT_EQ(f->MAi()->mAiNormal_MoveTimer, QuietRow().click_TimeMin) << c.name;
        }
        rt::Destroy(wall);
        rt::Destroy(&f->object());
        roster->BirthtRoleIdAndDataDic_Remove(f->MRoleID());
        Frames(1);
    }
}

TEST_F(AiTest, FingerModePlaysThePlayersHeroThroughTheTouchPath) {
    AiConfigData row = QuietRow();
    row.skill_AtkPro = 100;
    row.normal_MoveTimeMin = row.normal_MoveTimeMax = 100;
    RoleBase* f = Spawn("player", {0, 1, 0}, true);
    f->SetAutoFinger(true);
    Frames(1);
    f->SetAiConfig(row);
    ASSERT_TRUE(f->MAi()->Finger());
    // The press delay runs out, the finger presses and drags beyond the dead zone.
    for (int i = 0; i < 10 && !f->MMouseIsDown(); ++i) f->OnUpdateFun();
    ASSERT_TRUE(f->MMouseIsDown());
    EXPECT_EQ(f->MRoleType(), RoleStateType::move);
    EXPECT_TRUE(f->MRoleIsMove());
    // The player's own charge step fills the charge; level 1 releases skill 1.
    for (int i = 0; i < 60 && f->MMouseIsDown(); ++i) f->OnUpdateFun();
    EXPECT_FALSE(f->MMouseIsDown());
    EXPECT_EQ(f->MRoleType(), RoleStateType::atk_1);
}

}  // namespace

