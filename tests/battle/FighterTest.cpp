/*
 * Checks how one fighter answers its controls: presses and drags become facing and walking, held
 * charge becomes a skill, and walls, crates and other fighters get in the way. Most cases write
 * the touch position or the charge into private state, call Mouse_DownFun, Mouse_MoveFun and
 * Mouse_UpFun in that order, and then step with OnUpdateFun or Frames. The finger case goes
 * through the input queue instead. The game has to be running for a step to do anything, which
 * SetUp sees to.
 */
#include "app/Boot.h"
#include "battle/FighterAccess.h"
#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "frame/EventManager.h"
#include "heroes/Heroes.h"
#include "platform/core/Input.h"
#include "platform/physics/Physics.h"
#include "support/TestEngine.h"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing_support::EngineTest;

// A bare fighter: a capsule with a body, no templates or tables behind it.
class FighterTest : public EngineTest {
protected:
    // Event state outlives a single test, so it is reset before RunGame is raised and again in
    // TearDown. The heroes are registered before any Spawn asks AddHero for one.
    void SetUp() override {
        EngineTest::SetUp();
        CreateManagers(ManagerSet::Battle);
        EventManager::ResetForTests();
        RegisterHeroes();
        MapManager::Instance()->InitMap();
        EventManager::GameRun(GameStatType::RunGame);
    }
    // The engine goes down first, so that whatever its objects do to the event state on their way
    // out is cleared before the next test.
    void TearDown() override {
        EngineTest::TearDown();
        EventManager::ResetForTests();
    }
    // The collider and the body are in place before AddHero runs. Gravity is off because there is
    // no floor to stand on, so the fighter keeps the height it was given. Clearing isEnded lets it
    // act, and the speed of 8 is the base of the velocity checks.
    RoleBase* Spawn(const char* name, glm::vec3 at, bool main) {
        rt::SceneObject* o = rt::CreateObject(name);
        o->transform().setPosition(at);
        o->AddComponent<rt::CapsuleCollider>();
        auto* body = o->AddComponent<rt::Rigidbody>();
        body->setUseGravity(false);
        RoleBase* f = RoleBase::AddHero(*o, 0);
        battle_test::Identity(f).isMain = main;
        battle_test::Identity(f).isEnded = false;
        battle_test::Speed(f).moveSp = 8;
        return f;
    }
    // Drag from the press point by (dx, dy) pixels in the game's screen convention (y up).
    void Drag(RoleBase* f, float dx, float dy) {
        // The touch is still held when this returns, so a caller that wants another press has to
        // call Mouse_UpFun first.
        battle_test::Touch(f).pos = {100, 100, 0};
        f->Mouse_DownFun();
        battle_test::Touch(f).pos = {100 + dx, 100 + dy, 0};
        f->Mouse_MoveFun();
    }
};

TEST_F(FighterTest, TheDeadZoneTurnsWithoutWalkingAndADragUpWalksAway) {
    RoleBase* f = Spawn("hero", {0, 1, 0}, true);
    Frames(1);
    struct Case {
        float dx, dy;
        bool walks;
        glm::vec3 facing;
    };
    // The lengths lie close around the edge of the dead zone: a drag of exactly 50 pixels only
    // turns the fighter, 51 makes it walk. Right on the screen is +x in the world and up is +z.
    const Case cases[] = {
        {50, 0, false, {1, 0, 0}},
        {0, 51, true, {0, 0, 1}},
        {-80, 0, true, {-1, 0, 0}},
        {0, -30, false, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        Drag(f, c.dx, c.dy);
        EXPECT_EQ(f->MRoleIsMove(), c.walks) << c.dx << "," << c.dy;
        EXPECT_EQ(f->MRoleType(), c.walks ? RoleStateType::move : RoleStateType::idle);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(f->transform().forward(), c.facing, 1e-4f))) << c.dx << "," << c.dy;
        f->Mouse_UpFun();
    }
}

// Touch-screen fingers through the window's path (Input::PushFinger, the
// interface stage): the first finger down steers; a second finger going down,
// moving and lifting while it is held neither presses, walks nor releases.
TEST_F(FighterTest, TheFirstFingerSteersAndASecondFingerIsIgnored) {
    RoleBase* f = Spawn("hero", {0, 1, 0}, true);
    f->SetRoleConfig(true, "hero");  // the player's set-up, which listens to the screen's touches
    // Set again after SetRoleConfig, so that the fighter may act whatever that set-up left in the
    // flag.
    battle_test::Identity(f).isEnded = false;
    Frames(1);
    // Each event gets a frame of its own, so it is handled before the next one is pushed and the
    // checks see its effect.
    auto finger = [&](rt::TouchPhase phase, long long which, glm::vec2 at) {
        rt::Input::PushFinger(phase, which, at);
        Frames(1);
    };
    finger(rt::TouchPhase::Down, 7, {270, 600});
    ASSERT_TRUE(f->MMouseIsDown()) << "the first finger presses";
    finger(rt::TouchPhase::Down, 9, {100, 200});
    // This drag covers 300 pixels, more than the 200 that make finger 7 walk below, so only its
    // being the second finger can keep the fighter still.
    finger(rt::TouchPhase::Move, 9, {100, 500});
    EXPECT_FALSE(f->MRoleIsMove()) << "a second finger's drag does not walk";
    finger(rt::TouchPhase::Up, 9, {100, 500});
    EXPECT_TRUE(f->MMouseIsDown()) << "a second finger's lift releases nothing";
    finger(rt::TouchPhase::Move, 7, {270, 400});
    EXPECT_TRUE(f->MRoleIsMove()) << "the first finger still steers";
    finger(rt::TouchPhase::Up, 7, {270, 400});
    EXPECT_FALSE(f->MMouseIsDown());
    // Once it has lifted, the next finger down steers.
    finger(rt::TouchPhase::Down, 9, {270, 600});
    EXPECT_TRUE(f->MMouseIsDown());
    finger(rt::TouchPhase::Up, 9, {270, 600});
}

TEST_F(FighterTest, WalkingSetsAHorizontalVelocityFromTheStep) {
    RoleBase* f = Spawn("hero", {0, 1, 0}, true);
    Frames(1);
    Drag(f, 0, 200);
    // Steps directly instead of through Frames, so that the velocity is read before physics has a
    // chance to change it.
    f->OnUpdateFun();
    const glm::vec3 v = f->MCurRig()->velocity();
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    // One tick covers 8 x 0.03 = 0.24, and 0.24 x 50 gives a velocity of 12, which is 1.5 x 8.
    EXPECT_NEAR(v.z, 8 * 0.03f * 50, 1e-3f) << "1.5 x speed at the 30 ms step";
}

TEST_F(FighterTest, TheReleaseChoosesTheSkillByTheChargeHeld) {
    RoleBase* f = Spawn("hero", {0, 1, 0}, true);
    Frames(1);
    struct Case {
        float charge;
        RoleStateType state;
        int index;
    };
    // Each threshold belongs to the higher skill: 0.99 gives none and exactly 1.0 gives the first.
    // Beyond 3 it stays with the third.
    const Case cases[] = {{0.99f, RoleStateType::idle, 0},
                          {1.0f, RoleStateType::atk_1, 1},
                          {2.0f, RoleStateType::atk_2, 2},
                          {3.0f, RoleStateType::atk_3, 3},
                          {3.5f, RoleStateType::atk_3, 3}};
    for (const auto& c : cases) {
        // The case before may have left an attack state, so each one starts again from idle.
        f->MRoleType(RoleStateType::idle);
        battle_test::Touch(f).pos = {10, 10, 0};
        f->Mouse_DownFun();
        // Written between press and release, so that nothing the press does to the charge can
        // overwrite it.
        battle_test::Charge(f).time = c.charge;
        f->Mouse_UpFun();
        EXPECT_EQ(f->MRoleType(), c.state) << c.charge;
        EXPECT_EQ(f->MUseSkillIndex(), c.index) << c.charge;
        EXPECT_FLOAT_EQ(battle_test::Charge(f).time, 0.0f);
    }
    // A release while stunned drops the charge without a skill.
    f->MRoleType(RoleStateType::beHit);
    f->Mouse_DownFun();
    // Well over the 1.0 that gives an idle fighter a skill, so only the stun can be the reason
    // that none comes.
    battle_test::Charge(f).time = 2.5f;
    f->Mouse_UpFun();
    EXPECT_EQ(f->MRoleType(), RoleStateType::beHit);
    EXPECT_FLOAT_EQ(battle_test::Charge(f).time, 0.0f);
}

TEST_F(FighterTest, ChargingReachesLevelOneAfterThirtyFourTicksAtRateOne) {
    RoleBase* f = Spawn("hero", {0, 1, 0}, false);
    // The rates are in place before InitChargeTime starts the charge. At 0.03 a tick, 33 ticks
    // make 0.99 and the 34th makes 1.02.
    battle_test::Charge(f).levelRate[0] = 1.0f * 0.03f;
    battle_test::Charge(f).levelRate[1] = 0.03f;
    battle_test::Charge(f).levelRate[2] = 0.03f;
    f->InitChargeTime();
    for (int i = 0; i < 33; ++i) f->ChargeTimeFun();
    EXPECT_LT(battle_test::Charge(f).time, 1.0f);
    f->ChargeTimeFun();
    EXPECT_GE(battle_test::Charge(f).time, 1.0f);
    // Another 200 ticks would add 6 if nothing stopped them; the charge has to stop at 3 and its
    // rate fall to 0.
    for (int i = 0; i < 200; ++i) f->ChargeTimeFun();
    EXPECT_FLOAT_EQ(battle_test::Charge(f).time, 3.0f) << "full charge stays at three";
    EXPECT_FLOAT_EQ(battle_test::Charge(f).rate, 0.0f);
}

TEST_F(FighterTest, TheEntryRuleKeepsTheDeadDeadAndPausingFreezesTheStep) {
    RoleBase* f = Spawn("hero", {0, 1, 0}, true);
    Frames(1);
    f->MRoleType(RoleStateType::die);
    battle_test::Identity(f).isDead = true;
    f->MRoleType(RoleStateType::idle);
    EXPECT_EQ(f->MRoleType(), RoleStateType::die);
    // Clearing the flag lets the next change of state through, so the pause can be checked on the
    // same fighter.
    battle_test::Identity(f).isDead = false;
    f->MRoleType(RoleStateType::idle);

    Drag(f, 0, 200);
    EventManager::GameRun(GameStatType::PauseGame);
    // Zeroed by hand after the drag, so that any velocity found after the step must come from the
    // step itself.
    f->MCurRig()->setVelocity(glm::vec3(0.0f));
    const float before = battle_test::Charge(f).time;
    f->OnUpdateFun();
    EXPECT_FLOAT_EQ(battle_test::Charge(f).time, before) << "no charging while paused";
    EXPECT_EQ(f->MCurRig()->velocity(), glm::vec3(0.0f)) << "no walking while paused";
    EventManager::GameRun(GameStatType::ContinueGame);
    // There is no new press here: the touch held since before the pause goes on charging once the
    // game continues.
    f->OnUpdateFun();
    EXPECT_GT(battle_test::Charge(f).time, before);
}

TEST_F(FighterTest, AWallAheadDeflectsTheWalkAlongIt) {
    MapManager* map = MapManager::Instance();
    rt::SceneObject* wall = rt::CreateObject("wall");
    wall->setLayer(map->RayLayer_wall_not());
    // With a depth of 0.5 the near face lies at z = 1.75. The width of 20 leaves plenty of wall to
    // slide along.
    wall->transform().setPosition({0, 1, 2});
    wall->AddComponent<rt::BoxCollider>()->setSize({20, 2, 0.5f});
    RoleBase* f = Spawn("hero", {0, 1, 0}, true);
    Frames(1);
    // Heading into the wall at 45 degrees to the right.
    battle_test::Touch(f).pos = {100, 100, 0};
    f->Mouse_DownFun();
    battle_test::Touch(f).pos = {200, 200, 0};
    f->Mouse_MoveFun();
    // Passes the current transforms to physics, so that the probes of the direct step below test
    // against where things stand now and not where they were at the last frame.
    rt::Physics::SyncTransforms();
    f->OnUpdateFun();
    // The drag points along (0.71, 0, 0.71). Without the part that goes into the wall only x is
    // left, and it is expected to be brought back to length 1 so that sliding is not slower.
    const glm::vec3 dir = f->MRoleMoveDir();
    EXPECT_LE(dir.z, 0.0f) << "no part of the walk goes into the wall";
    EXPECT_NEAR(glm::length(dir), 1.0f, 1e-4f);
    EXPECT_GT(dir.x, 0.5f) << "it slides to the right, along the wall";
}

TEST_F(FighterTest, WalkingIntoAnotherFighterHurtsNobodyAndKeepsBothInPlace) {
    RoleBase* a = Spawn("a", {0, 1, 0}, true);
    RoleBase* b = Spawn("b", {0, 1, 1.8f}, false);
    // A known full value, so that any damage shows as a drop below 100.
    battle_test::Vitals(b).hp = battle_test::Vitals(b).hpMax = 100;
    Frames(1);
    battle_test::Touch(a).pos = {100, 100, 0};
    a->Mouse_DownFun();
    battle_test::Touch(a).pos = {100, 300, 0};
    a->Mouse_MoveFun();
    rt::Physics::SyncTransforms();
    a->OnUpdateFun();
    EXPECT_FLOAT_EQ(battle_test::Vitals(b).hp, 100.0f);
    // The direction to b is already recorded while 1.8 - 2 x 0.5 = 0.8 of free space lies between
    // the capsules, so it comes from looking ahead and not from a contact.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(battle_test::Probe(a).bump, glm::vec3(0, 0, 1), 1e-3f)));
    // Half a second of walking on into b: b is not pushed, and a stops against it.
    Frames(30);
    // At a velocity of 12, half a second of free walking would carry a about 6 units, far past b.
    // Held at the touch, it ends near z = 0.8.
    const glm::vec3 pa = a->transform().position(), pb = b->transform().position();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(pb, glm::vec3(0, 1, 1.8f), 1e-3f))) << "b stays where it stood";
    EXPECT_NEAR(pa.x, 0.0f, 1e-3f);
    EXPECT_NEAR(pa.y, 1.0f, 1e-3f);
    EXPECT_NEAR(pb.z - pa.z, 1.0f, 0.05f) << "a is held at the touch of the two capsules (radius 0.5), not through b";
    EXPECT_FLOAT_EQ(battle_test::Vitals(b).hp, 100.0f);
}

TEST_F(FighterTest, APressAndAnAttackIntoACrateWriteTheirInfoLines) {
    MapManager* map = MapManager::Instance();
    RoleBase* f = Spawn("hero", {0, 1, 0}, true);
    Frames(1);
    // The capture starts after the spawn, so the set-up's own lines are not in it.
    rt::LogCapture cap;
    f->onTouchBeginFun({100, 100}, false, "");
    EXPECT_TRUE(f->MMouseIsDown()) << "a press off the interface starts the touch";
    f->Mouse_UpFun();

    rt::SceneObject* crate = rt::CreateObject("crate");
    crate->setLayer(map->RayLayer_obstacle_move());
    crate->transform().setPosition({0, 1, 2});
    crate->AddComponent<rt::BoxCollider>();
    crate->AddComponent<rt::Rigidbody>()->setUseGravity(false);
    rt::Physics::SyncTransforms();
    // The state is set by hand because its name becomes part of the line logged for the hit.
    f->MRoleType(RoleStateType::atk_3);
    EXPECT_TRUE(f->Move_ForwardRay(true));
    EXPECT_EQ(crate->layer(), 0) << "the crate was pushed";

    std::vector<std::string> info;
    for (const auto& line : cap.Lines()) {
        if (line.level == rt::LogLevel::Info) info.push_back(line.text);
        // Checked on lines of every level, not just the Info ones collected above.
        EXPECT_EQ(line.text.find("Mouse_DownFun"), std::string::npos) << line.text;
    }
    // Built from the map's layer number and not from crate->layer(), which is 0 by now: the line
    // names the layer the crate had when it was hit.
    const std::string crateLine = "Ray_atk_3-->>" + std::to_string(map->RayLayer_obstacle_move());
    EXPECT_THAT(info, testing::Contains(testing::StartsWith("玩家点击--》》》")));
    EXPECT_THAT(info, testing::Contains(crateLine)) << "a crate hit is logged like any other";
}

}  // namespace
