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
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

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
        battle_test::Identity(f).id = roster->SetBirthRoleIdAndData(o, 0, name, RoleKingType::Kalto, "skin", "headIcon_0", main)->_id;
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
    // Takes fighters out of the roster and the scene, then steps a frame.
    void Drop(std::initializer_list<RoleBase*> fighters) {
        for (RoleBase* r : fighters) {
            roster->BirthRoleIdAndDataDic_Remove(r->MRoleID());
            rt::Destroy(&r->object());
        }
        Frames(1);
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
        Drop({f, other});
    }
}

TEST_F(AiTest, ATargetThatLeavesTheSurvivorsEndsTheChaseAtTheNextStep) {
    AiConfigData row = QuietRow();
    row.chase_LookAtPro = 100;
    RoleBase* f = Opponent(row);
    RoleBase* target = Spawn("target", {0, 1, 20}, false);
    for (int i = 0; i < 200 && !f->MAi()->mAiIsChaseRole; ++i) f->AiMouseFun();
    ASSERT_TRUE(f->MAi()->mAiIsChaseRole);
    roster->BirthRoleIdAndDataDic_Remove(target->MRoleID());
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

// Charged (level 1 held), a chaser releases on entering a range with that
// range's chance.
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
        battle_test::Charge(f).time = RoleBase::kChargeLevelOne;
        int released = -1;
        for (int step = 1; step <= 5 && released < 0; ++step) {
            f->AiMouseFun();
            if (!f->MMouseIsDown()) released = step;
        }
        EXPECT_EQ(released, c.stepsToRelease) << c.name;
        Drop({f, target});
    }
}

// Not chasing, a charge level reached releases with the skill chance, at
// someone within the big range and facing them; with nobody there the
// charge is held (a skill spent on thin air helps nobody).
TEST_F(AiTest, AChargeLevelReleasesWithTheSkillChanceAtSomeoneInReach) {
    struct Case {
        const char* name;
        float skillPro;
        glm::vec3 other;
        bool released;
    };
    const Case cases[] = {
        {"chance 100, someone in reach: released at level 1", 100, {4, 1, 4}, true},
        {"chance 0 holds on", 0, {4, 1, 4}, false},
        {"chance 100, nobody within the big range: held", 100, {0, 1, 30}, false},
    };
    for (const auto& c : cases) {
        AiConfigData row = QuietRow();
        row.skill_AtkPro = c.skillPro;
        row.normal_MoveTimeMin = row.normal_MoveTimeMax = 100;
        RoleBase* f = Opponent(row);
        RoleBase* other = Spawn("other", c.other, false);
        StepUntilPressed(f);
        // 0.03 a step: level 1 after 34 steps.
        for (int i = 0; i < 40 && f->MMouseIsDown(); ++i) f->AiMouseFun();
        EXPECT_EQ(!f->MMouseIsDown(), c.released) << c.name;
        if (c.released) {
            EXPECT_EQ(f->MRoleType(), RoleStateType::atk_1) << c.name;
            EXPECT_EQ(f->MUseSkillIndex(), 1) << c.name;
            const glm::vec3 toOther = glm::normalize(glm::vec3(c.other.x, 0, c.other.z));
            EXPECT_NEAR(glm::dot(f->transform().forward(), toOther), 1.0f, 1e-3f) << c.name << ": faces it";
            const float wait = f->MAi()->mAiNormal_MoveTimer;
            EXPECT_GT(wait, 0.0f) << c.name << ": waits a press delay";
            EXPECT_LE(wait, row.click_TimeMax) << c.name;
        }
        Drop({f, other});
    }
}

// A chaser whose range chances all fail still strikes a target it keeps
// within the small range: within the commit time once charged, and at the
// step level 1 comes when it was not; facing the target within its aim.
TEST_F(AiTest, AChaserCommitsToATargetInReachWithinABoundOfSteps) {
    const int commitSteps = static_cast<int>(std::ceil(kCommitSeconds / 0.03f - 1e-3f));
    struct Case {
        const char* name;
        float charge;     // held when the chase begins
        float aimError;   // degrees
        int latestStep;   // released at this step of the chase at the latest
    };
    const Case cases[] = {
        {"charged: within the commit time", RoleBase::kChargeLevelOne, 0, commitSteps + 1},
        {"uncharged: as level 1 comes (34 steps of 0.03)", 0, 0, 35},
        {"aim off by up to 20 degrees", RoleBase::kChargeLevelOne, 20, commitSteps + 1},
    };
    for (const auto& c : cases) {
        AiConfigData row = QuietRow();
        row.chase_LookAtPro = 100;
        row.chase_MoveTimeMin = row.chase_MoveTimeMax = 100;
        row.aim_Error = c.aimError;
        RoleBase* f = Opponent(row);
        RoleBase* target = Spawn("target", {1.5f, 1, 1.5f}, false);  // inside both ranges
        for (int i = 0; i < 200 && !f->MAi()->mAiIsChaseRole; ++i) f->AiMouseFun();
        ASSERT_TRUE(f->MAi()->mAiIsChaseRole) << c.name;
        battle_test::Charge(f).time = c.charge;
        int released = -1;
        for (int step = 1; step <= 60 && released < 0; ++step) {
            f->AiMouseFun();
            if (!f->MMouseIsDown()) released = step;
        }
        EXPECT_GT(released, 0) << c.name;
        EXPECT_LE(released, c.latestStep) << c.name;
        EXPECT_EQ(f->MRoleType(), RoleStateType::atk_1) << c.name << ": a skill, not an empty release";
        const glm::vec3 toTarget = glm::normalize(glm::vec3(1, 0, 1));
        const float off = glm::degrees(std::acos(std::min(1.0f, glm::dot(f->transform().forward(), toTarget))));
        EXPECT_LE(off, c.aimError + 0.1f) << c.name;
        Drop({f, target});
    }
}

// Whom a chase goes after, in a real roster: the hunt rules' choice among the
// survivors, the mission weighting the player.
TEST_F(AiTest, AChaseGoesAfterTheFighterTheHuntRulesChoose) {
    struct Case {
        const char* name;
        float huntPlayer;
        float weakHp;  // the far opponent's share of its hit points
        const char* chased;
    };
    // The chooser at the origin; the player 6 away, an opponent 4 away, another 7 away.
    const Case cases[] = {
        {"the nearest", 1, 1, "near"},
        {"a mission drawn to the player", 2, 1, "player"},
        {"a wounded one looks nearer", 1, 0.05f, "weak"},
    };
    for (const auto& c : cases) {
        roster->MMissionConfig().huntPlayer = c.huntPlayer;
        AiConfigData row = QuietRow();
        row.chase_LookAtPro = 100;
        RoleBase* f = Opponent(row);
        RoleBase* player = Spawn("player", {0, 1, 6}, true);
        RoleBase* near = Spawn("near", {4, 1, 0}, false);
        RoleBase* weak = Spawn("weak", {-7, 1, 0}, false);
        battle_test::Vitals(weak).hpMax = 1000;
        battle_test::Vitals(weak).hp = 1000 * c.weakHp;
        for (int i = 0; i < 200 && !f->MAi()->mAiIsChaseRole; ++i) f->AiMouseFun();
        ASSERT_TRUE(f->MAi()->mAiIsChaseRole) << c.name;
        const std::map<std::string, RoleBase*> by = {{"player", player}, {"near", near}, {"weak", weak}};
        EXPECT_EQ(f->MAi()->mAiChaseRoleID, by.at(c.chased)->MRoleID()) << c.name;
        Drop({f, player, near, weak});
    }
    roster->MMissionConfig().huntPlayer = MissionConfig::kHuntPlayerDefault;
}

// Stepped frame by frame as in a match, a chaser walks to its target and
// strikes it; before, a chaser that walked into its target turned away.
TEST_F(AiTest, AChaseClosesTheDistanceAndEndsInAStrike) {
    AiConfigData row = QuietRow();
    row.chase_LookAtPro = 100;
    row.chase_RotatePro = 0;
    row.chase_BigRangePar = row.chase_SmallRangePar = 0;  // only commitment releases
    RoleBase* f = Opponent(row, {0, 1, 0});
    RoleBase* target = Spawn("target", {0, 1, 14}, false);
    float closest = 14;
    bool struck = false;
    for (int frame = 0; frame < 600 && !struck; ++frame) {
        Frames(1);
        closest = std::min(closest, glm::length(target->transform().position() - f->transform().position()));
        const RoleStateType s = f->MRoleType();
        struck = s == RoleStateType::atk_1 || s == RoleStateType::atk_2 || s == RoleStateType::atk_3;
    }
    EXPECT_TRUE(struck);
    EXPECT_LT(closest, row.chase_SmallRange) << "it came within its small range";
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
        Drop({f});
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
        Drop({f});
    }
}

TEST_F(AiTest, FingerModePlaysThePlayersHeroThroughTheTouchPath) {
    AiConfigData row = QuietRow();
    row.skill_AtkPro = 100;
    row.normal_MoveTimeMin = row.normal_MoveTimeMax = 100;
    RoleBase* f = Spawn("player", {0, 1, 0}, true);
    Spawn("opponent", {0, 1, 5}, false);  // someone within reach to spend the charge on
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

