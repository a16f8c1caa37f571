/*
 * Plays short matches frame by frame and judges skills by what they leave behind: hit points,
 * fighter state, position, log lines, pool counts and vibration calls. Two tests call the sweep
 * and the dash probe directly through a bare skill object; the thrown-effect tests arm an effect
 * by hand. The others go the player's way: a released charge of 1, 2 or 3 puts the hero in the
 * matching attack state, the clip's marked frames start and end the skill, and the hero falls back
 * to idle. Pools, the event manager and the sound settings are shared singletons, so tests that
 * loop over cases with box obstacles or counted hits destroy their fighters before the next round.
 */
#include "SkillsFixture.h"

#include "battle/CameraManager.h"
#include "battle/RoleSkillBase.h"
#include "battle/RoleSkillFx.h"
#include "frame/SoundManager.h"
#include "heroes/Kalto/Kalto_skill_two_Fx.h"
#include "net/Helper.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using battle_test::SkillsTest;

// A skill that only sweeps: the framework's sweep, cone and hit lists alone.
class SweepProbe : public RoleSkillBase {
public:
    // The type is assigned after the base call, so it stands whichever config row is passed in;
    // the dash test below hands over row 0 and still gets this type.
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override {
        RoleSkillBase::InitRoleSkillBase(role, config);
        mSkillType = RoleSkillType::Kalto_skill_2;
    }
};

// All three dummies stand 3 units away, inside the radius of 4, so only the cone decides who is
// struck. The limit is compared with the forward part of the unit vector to the target: for the
// front dummy that is 3 / sqrt(3² + 1²), about 0.949, which passes 0.9 and fails 0.99. The side
// dummy gives exactly 0 and still counts at a limit of 0, so the comparison includes its edge.
TEST_F(SkillsTest, SweepStrikesByConeEveryIntervalAndOncePerHitList) {
    RoleBase* caster = Hero(RoleKingType::Kalto, {0, 0, 0});
    RoleBase* front = Dummy({0, 0, 3});
    RoleBase* side = Dummy({3, 0, 0});
    RoleBase* back = Dummy({0, 0, -3});
    struct Case {
        const char* name;
        float angle;
        bool front, side, back;
    };
    // The way to a target keeps the sweep's own height (1) as its height term.
    const Case cases[] = {
        {"-1 accepts every direction", -1, true, true, true},
        {"0 accepts the front half-space, the side on its edge", 0, true, true, false},
        {"0.9 accepts the front only", 0.9f, true, false, false},
        {"0.99 is narrower than the front target", 0.99f, false, false, false},
    };
    // Serves only as the key under which a hit list is kept; it has to outlive the probes that
    // register it.
    rt::SceneObject key("blade");
    for (const Case& c : cases) {
        // A fresh probe for each case starts with an empty hit list and a new interval count, so
        // no strike carries over from the case before.
        SweepProbe probe;
        probe.InitRoleSkillBase(caster, caster->MSkillConfig(1));
        probe.mSkill_radius = 4;
        probe.mSkill_Angle = c.angle;
        // An interval of 0 makes the very first call sweep, and every later one too.
        probe.mAtkRayNum = 0;
        probe.RegisterHitKey(&key);
        probe.Atk_Ray(&key, {0, 0, 1}, {0, 1, 0});
        // Hit lists hold colliders, not fighters, so a fighter counts as struck when its current
        // collider is in the list.
        auto struck = [&](RoleBase* r) {
            for (rt::Collider* col : probe.HitList(&key)) {
                if (col == r->MCurColl()) return true;
            }
            return false;
        };
        EXPECT_EQ(struck(front), c.front) << c.name;
        EXPECT_EQ(struck(side), c.side) << c.name;
        EXPECT_EQ(struck(back), c.back) << c.name;
        EXPECT_FALSE(struck(caster)) << c.name << ": the caster never strikes itself";
    }

    // Every mAtkRayNum + 1 calls, the first call sweeping; each target once per list.
    SweepProbe probe;
    // With mAtkRayNum at 3 a sweep comes every 3 + 1 = 4 calls, starting with the first, so nine
    // calls sweep at 1, 5 and 9.
    probe.InitRoleSkillBase(caster, caster->MSkillConfig(1));
    probe.mSkill_radius = 4;
    probe.mAtkRayNum = 3;
    probe.RegisterHitKey(&key);
    const float hp = battle_test::Vitals(front).hp;
    int sweeps = 0;
    for (int call = 0; call < 9; ++call) {
        // Emptying the list before each call does two jobs: a filled list afterwards proves that
        // this very call swept, and a target struck earlier can be struck again.
        probe.ClearHitKey(&key);
        probe.Atk_Ray(&key, {0, 0, 1}, {0, 1, 0});
        if (!probe.HitList(&key).empty()) ++sweeps;
    }
    EXPECT_EQ(sweeps, 3) << "calls 1, 5 and 9 sweep";
    const float afterThree = battle_test::Vitals(front).hp;
    EXPECT_LT(afterThree, hp);
    // Nine calls leave the count inside an interval. Both the interval and the running count go to
    // 0, so that the next call is certain to sweep.
    probe.mAtkRayNum = 0;
    probe.mAtkRayNumTing = 0;
    probe.ClearHitKey(&key);
    probe.Atk_Ray(&key, {0, 0, 1}, {0, 1, 0});
    const float afterFour = battle_test::Vitals(front).hp;
    EXPECT_LT(afterFour, afterThree);
    // The list is deliberately not cleared here: the sweep runs again, but the front dummy is
    // already listed and must keep its hit points.
    probe.Atk_Ray(&key, {0, 0, 1}, {0, 1, 0});
    EXPECT_EQ(battle_test::Vitals(front).hp, afterFour) << "a second sweep on the same list strikes nobody again";
}

// MoveRoadJudge answers true when the dash has to stop at the first obstacle and false when it may
// pass through. What lies around the landing point decides, not what lies on the way, and the
// planned length is left in mAnimDist.
TEST_F(SkillsTest, DashThroughRuleByLandingArea) {
    RoleBase* kalto = Hero(RoleKingType::Kalto, {0, 0, 0});
    SweepProbe probe;
    probe.InitRoleSkillBase(kalto, kalto->MSkillConfig(0));
    // Both kinds of box are in the mask, so the answers below differ by where a box stands and not
    // by a layer being left out.
    const rt::LayerMask mask = MapManager::Mask({map()->RayLayer_wall_obstacle(), map()->RayLayer_wall_not()});
    // Road length: move speed × multiplier × time + time² × acceleration.
    kalto->MRoleMoveSpAdd(probe.mSkill_spAdd);
    const float road = kalto->MRoleMoveSp() * probe.mSkill_spAdd * probe.mSkill_time +
                       probe.mSkill_time * probe.mSkill_time * probe.mSkill_spAddAcc;
    // The length leaves the rock at the halfway point clear of the landing area. At a road of 6
    // the rock's far face would be at 3 + 0.5 = 3.5, while 1.5 around the landing begins at 4.5.
    ASSERT_GT(road, 6.0f);

    EXPECT_FALSE(probe.MoveRoadJudge(mask)) << "an empty landing area";
    EXPECT_NEAR(probe.mAnimDist, road, 1e-3f);

    rt::SceneObject* obstacle = Box("rock", map()->RayLayer_wall_obstacle(), {0, 0, road / 2}, {2, 2, 1});
    EXPECT_FALSE(probe.MoveRoadJudge(mask)) << "clear landing: the obstacle on the way is passed";

    // The near face is at road + 0.5, within 1.5 of the landing. The rock stays on the way, so the
    // wall is the one thing that changes the answer.
    rt::SceneObject* wall = Box("wall", map()->RayLayer_wall_not(), {0, 0, road + 1}, {6, 2, 1});
    EXPECT_TRUE(probe.MoveRoadJudge(mask)) << "a fixed wall at the landing stops the dash at the first obstacle";
    // The wall has to be gone before the next probe, or it would give the same true answer that
    // the moved obstacle is meant to give by itself.
    rt::Destroy(wall);
    Frames(1);

    // Only an obstacle at the landing, none on the way: the full mask.
    obstacle->transform().setPosition({0, 0, road + 1});
    // The obstacle was moved by hand and no frame runs before the query, so the physics world has
    // to be told of the new position first.
    rt::Physics::SyncTransforms();
    EXPECT_TRUE(probe.MoveRoadJudge(mask));
    // The probe with a given landing point looks 1.5 around it.
    EXPECT_TRUE(probe.MoveRoadJudge(mask, {0, 0, road}));
    // From road - 4 the obstacle's near face at road + 0.5 is 4.5 away, well beyond the 1.5 that
    // is looked at; from the road's end it is only 0.5 away.
    EXPECT_FALSE(probe.MoveRoadJudge(mask, {0, 0, road - 4}));
}

// Runs the same rule through the real skill. The rock fills z 3.7 to 4.3, so ending beyond 5 means
// the hero went through, and ending below 4 means it was held at the near side. In the second case
// it never touches the wall, whose face is at 10.5: the wall works only through the look at the
// landing.
TEST_F(SkillsTest, KaltoDashPassesAnObstacleOnClearGroundAndStopsWhereAFixedWallWaits) {
    struct Case {
        const char* name;
        bool wallAtLanding;
        bool passes;
    };
    for (const Case c : {Case{"clear landing", false, true}, Case{"fixed wall at the landing", true, false}}) {
        RoleBase* kalto = Hero(RoleKingType::Kalto, {0, 0, 0});
        rt::SceneObject* rock = Box("rock", map()->RayLayer_wall_obstacle(), {0, 0, 4}, {3, 2, 0.6f});
        rt::SceneObject* wall =
            c.wallAtLanding ? Box("wall", map()->RayLayer_wall_not(), {0, 0, 11}, {8, 2, 1}) : nullptr;
        Release(kalto, 1.0f);
        ASSERT_EQ(kalto->MRoleType(), RoleStateType::atk_1) << c.name;
        ASSERT_TRUE(RunUntil([&] { return kalto->MRoleType() == RoleStateType::idle; })) << c.name;
        const float z = kalto->transform().position().z;
        if (c.passes) {
            EXPECT_GT(z, 5.0f) << c.name;
        } else {
            EXPECT_LT(z, 4.0f) << c.name;
        }
        EXPECT_FALSE(kalto->MIsEnterSkillAtk()) << c.name;
        // Each round spawns a new hero at the origin, so the boxes and the old hero have to go
        // first or they would stand in the next dash's way.
        rt::Destroy(rock);
        if (wall) rt::Destroy(wall);
        rt::Destroy(&kalto->object());
        Frames(1);
    }
}

// The effect starts at z 0.5 and meets the crate at 3, the first fighter at 6 and, if it were not
// stopped, the second at 8. The order along z is what separates pushing on from ending.
TEST_F(SkillsTest, ThrownEffectStrikesTheFirstFighterOnlyAndKnocksACrateWithoutStopping) {
    RoleBase* caster = Hero(RoleKingType::Kalto, {0, 0, 0});
    rt::SceneObject* crate = Box("crate", map()->RayLayer_obstacle_move(), {0, 0, 3}, {1, 2, 1}, true);
    RoleBase* first = Dummy({0, 0, 6});
    RoleBase* second = Dummy({0, 0, 8});
    const float hp1 = battle_test::Vitals(first).hp, hp2 = battle_test::Vitals(second).hp;
    PoolManager* pool = PoolManager::Instance();
    // Read before the effect is taken out. A count of idle + 1 at the end therefore also relies on
    // the pool having had none waiting, so that a new one was made.
    const std::size_t idle = pool->IdleCount("Kalto_skill_twoFx");

    rt::SceneObject* fx = pool->GetPrefabs("Kalto_skill_twoFx", true);
    ASSERT_NE(fx, nullptr);
    fx->transform().setPosition({0, 1, 0.5f});
    auto* cs = RoleSkillFx::Attach<Kalto_skill_two_Fx>(*fx);
    // A copy, so the speed and lifetime set here do not reach the caster's own row.
    RoleSkillConfigData cfg = caster->MSkillConfig(1);
    cfg._ThrowSkill_spAdd = 10;
    cfg._ThrowSkill_time = 3;
    cs->SetSkillFx(caster, cfg, RoleSkillType::Kalto_skill_2, true);

    // The wait of 2 s is shorter than the effect's lifetime of 3 s, so disarming within it can
    // only come from a hit and not from expiry.
    ASSERT_TRUE(RunUntil([&] { return !cs->MIsArmed(); }, 2));
    EXPECT_EQ(crate->layer(), 0) << "the crate was knocked (and leaves the obstacle layer)";
    EXPECT_LT(battle_test::Vitals(first).hp, hp1);
    EXPECT_EQ(battle_test::Vitals(second).hp, hp2) << "gone at the first fighter";
    EXPECT_EQ(pool->IdleCount("Kalto_skill_twoFx"), idle + 1) << "back in the pool";

    // A warm effect is the same object and the same component, re-armed.
    rt::SceneObject* again = pool->GetPrefabs("Kalto_skill_twoFx", true);
    EXPECT_EQ(again, fx);
    // Attach hands back the component already on the pooled object instead of adding a second one,
    // which would make one effect strike twice.
    EXPECT_EQ(RoleSkillFx::Attach<Kalto_skill_two_Fx>(*again), cs);
}

// Covers the two ways back to the pool that need no hit: running out of time, and the match ending
// while the effect is still in flight.
TEST_F(SkillsTest, EffectsGoBackOnExpiryAndAtTheEndOfTheMatch) {
    RoleBase* caster = Hero(RoleKingType::Tevrin, {0, 0, 0});
    PoolManager* pool = PoolManager::Instance();
    RoleSkillConfigData cfg = caster->MSkillConfig(0);
    cfg._ThrowSkill_time = 0.2f;
    cfg._ThrowSkill_spAdd = 5;
    cfg._ThrowSkill_spAddAcc_time = 0;
    rt::SceneObject* fx = pool->GetPrefabs("Tevrin_skill_oneFx", true);
    auto* a = RoleSkillFx::Attach<Kalto_skill_two_Fx>(*fx);
    a->SetSkillFx(caster, cfg, RoleSkillType::Tevrin_skill_1, true);
    const glm::vec3 from = fx->transform().position();
    Frames(6);  // 0.1 s: at constant speed with no acceleration time
    // Six frames at 5 units a second make 0.5 units. One frame is 5 / 60, about 0.083, so the
    // tolerance of 0.11 forgives a single frame of slip but not two.
    EXPECT_NEAR(glm::length(fx->transform().position() - from), 5 * 0.1f, 0.11f);
    ASSERT_TRUE(RunUntil([&] { return !a->MIsArmed(); }, 0.5f)) << "expired";
    EXPECT_EQ(pool->IdleCount("Tevrin_skill_oneFx"), 1u);

    // With 100 s to live the second effect cannot expire during the test, so only the end of the
    // match can bring it back.
    cfg._ThrowSkill_time = 100;
    rt::SceneObject* fx2 = pool->GetPrefabs("Tevrin_skill_oneFx", true);
    auto* b = RoleSkillFx::Attach<Kalto_skill_two_Fx>(*fx2);
    b->SetSkillFx(caster, cfg, RoleSkillType::Tevrin_skill_1, true);
    EventManager::GameRun(GameStatType::EndGame);
    // No frame runs between the event and these checks: the effect has to disarm and return within
    // the event call itself. The pool still counts 1 and not 2 because the second effect reused
    // the first one's object.
    EXPECT_FALSE(b->MIsArmed());
    EXPECT_FALSE(fx2->activeSelf());
    EXPECT_EQ(pool->IdleCount("Tevrin_skill_oneFx"), 1u);
}

// The prefab used here has no trigger sphere, so SetSkillFx must refuse within the call: it logs
// once with the prefab's name, stays unarmed and switches the object off. An armed effect that
// cannot touch anything would otherwise just fly on.
TEST_F(SkillsTest, AnEffectWithoutATriggerSphereSaysSoAndGoesBack) {
    RoleBase* caster = Hero(RoleKingType::Kalto, {0, 0, 0});
    rt::LogCapture log;
    rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs("Kalto_skill_behitFx", true);
    ASSERT_NE(fx, nullptr);
    auto* cs = RoleSkillFx::Attach<Kalto_skill_two_Fx>(*fx);
    cs->SetSkillFx(caster, caster->MSkillConfig(1), RoleSkillType::Kalto_skill_2, true);
    EXPECT_FALSE(cs->MIsArmed());
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(log.Count("技能特效没有触发球--》》》Kalto_skill_behitFx"), 1);
}

TEST_F(SkillsTest, SkillEndOnSkillsThatNeverStartedAndStrayMarkedFramesDoNothing) {
    for (RoleKingType hero : {RoleKingType::Kalto, RoleKingType::Tevrin, RoleKingType::Misola}) {
        RoleBase* f = Hero(hero, {0, 0, 0});
        // Asserted first because the last loop calls through these pointers.
        for (int i = 0; i < 3; ++i) ASSERT_NE(f->MRoleSkill(i), nullptr);
        f->EndAllSkills();
        EXPECT_EQ(f->MRoleType(), RoleStateType::idle);
        for (const char* ev : {"Skill_one_StartEvent", "Skill_two_StartEvent", "Skill_three_StartEvent",
                               "Skill_one_EndEvent", "Skill_two_EndEvent", "Skill_three_EndEvent"}) {
            // Delivers the event by name, as a clip's marked frame would, though no attack is
            // running. Neither a start nor an end event may then move the hero out of idle or mark
            // a skill as entered.
            f->object().SendMessage(ev, "");
            EXPECT_EQ(f->MRoleType(), RoleStateType::idle) << ev;
            EXPECT_FALSE(f->MIsEnterSkillAtk()) << ev;
        }
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(f->MRoleSkill(i)->MSkillIsStart());
    }
}

// What each of Kalto's, Tevrin's and Misola's skills does to a dummy in front of the hero.
TEST_F(SkillsTest, EverySkillStrikesADummyWithItsKindAndReaction) {
    // The reaction is read on the first frame in which hit points have dropped. A row with idle
    // means that the hit costs hit points but leaves the dummy's state alone.
    struct Case {
        RoleKingType hero;
        float charge;
        const char* kind;
        RoleStateType reaction;  // the dummy's state after the first hit
    };
    const Case cases[] = {
        {RoleKingType::Kalto, 1.0f, "Kalto_skill_1", RoleStateType::behit_fly},
        {RoleKingType::Kalto, 2.0f, "Kalto_skill_2", RoleStateType::beHit},
        {RoleKingType::Kalto, 3.0f, "Kalto_skill_3", RoleStateType::behit_fly},
        {RoleKingType::Tevrin, 1.0f, "Tevrin_skill_1", RoleStateType::idle},
        {RoleKingType::Tevrin, 2.0f, "Tevrin_skill_2", RoleStateType::idle},
        {RoleKingType::Tevrin, 3.0f, "Tevrin_skill_3", RoleStateType::beHit},
        {RoleKingType::Misola, 1.0f, "Misola_skill_1", RoleStateType::idle},
        {RoleKingType::Misola, 2.0f, "Misola_skill_2", RoleStateType::beHit},
        {RoleKingType::Misola, 3.0f, "Misola_skill_3", RoleStateType::behit_fly},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.kind);
        RoleBase* hero = Hero(c.hero, {0, 0, 0});
        // The spin's blades reach 1.55 to the side; the others strike ahead.
        const glm::vec3 at = c.charge == 3.0f && c.hero == RoleKingType::Kalto ? glm::vec3(1.6f, 0, 0.4f)
                                                                              : glm::vec3(0, 0, 4);
        RoleBase* dummy = Dummy(at);
        const float hp = battle_test::Vitals(dummy).hp;
        // Capturing starts just before the release, so the line naming the skill has to come from
        // this attack and not from an earlier row.
        rt::LogCapture log;
        Release(hero, c.charge);
        ASSERT_TRUE(RunUntil([&] { return battle_test::Vitals(dummy).hp < hp; }, 2)) << name;
        EXPECT_TRUE(log.Contains("使用技能" + name)) << name;
        EXPECT_EQ(dummy->MRoleType(), c.reaction) << name;
        // The attack ends and leaves no effect behind.
        ASSERT_TRUE(RunUntil([&] { return hero->MRoleType() == RoleStateType::idle; }, 4)) << name;
        EXPECT_FALSE(hero->MIsEnterSkillAtk()) << name;
        // Both fighters are removed so that the next hero finds only its own dummy within reach.
        rt::Destroy(&hero->object());
        rt::Destroy(&dummy->object());
        Frames(2);
    }
}

TEST_F(SkillsTest, KaltoSpinStrikesAFighterInReachOncePerTurnAndWrapsItsYaw) {
    RoleBase* kalto = Hero(RoleKingType::Kalto, {0, 0, 0});
    RoleBase* dummy = Dummy({0, 0, 1.6f});
    battle_test::Vitals(dummy).hp = battle_test::Vitals(dummy).hpMax = 1e9f;
    // The dummy is kept at the hero's side and standing, so only the turns decide the hits.
    int hits = 0;
    float last = battle_test::Vitals(dummy).hp;
    Release(kalto, 3.0f);
    RoleSkillBase* spin = kalto->MRoleSkill(2);
    ASSERT_NE(spin, nullptr);
    float maxYaw = 0;
    // The loop ends with the attack or after 180 frames. Position and state are put back before
    // every frame, because a hit would otherwise throw the dummy out of reach and end the count
    // early.
    for (int i = 0; i < 60 * 3 && kalto->MRoleType() != RoleStateType::idle; ++i) {
        dummy->transform().setPosition({kalto->transform().position().x, 0, kalto->transform().position().z + 1.6f});
        dummy->MRoleType(RoleStateType::idle);
        Frames(1);
        if (battle_test::Vitals(dummy).hp < last) ++hits;
        last = battle_test::Vitals(dummy).hp;
        maxYaw = std::max(maxYaw, kalto->transform().eulerAngles().y);
    }
    // mSkill_time / mDeltaTime is the number of steps and mSkill_RotateSp the degrees turned in
    // each. For instance, 2 s in steps of 0.02 s at 10 degrees make 100 steps, 1000 degrees and
    // 2.78 turns; the bound then allows 2 * (2 + 1) = 6 hits, counting the begun turn in full for
    // both blades.
    const float turns = spin->mSkill_time * spin->mSkill_RotateSp / spin->mDeltaTime / 360.0f;
    EXPECT_GE(hits, 2);
    EXPECT_LE(hits, 2 * (static_cast<int>(turns) + 1)) << "once per turn and blade, not once per tick";
    EXPECT_LT(maxYaw, 360.0f);
}

// The row is marked as not found and the skill built at spawn is dropped; without that reset the
// old one would still fill the slot. Setting the skill again must then log and leave the slot
// null. The attack state is entered all the same, and with no skill to finish it, the clip's end
// brings the hero back.
TEST_F(SkillsTest, AMissingSkillRowLeavesThatSkillOutAndTheMatchGoesOn) {
    RoleBase* f = Hero(RoleKingType::Kalto, {0, 0, 0});
    rt::LogCapture log;
    battle_test::Rows(f).skillFound[1] = false;
    battle_test::Skills(f).slot[1].reset();
    f->SetRoleSkill(RoleSkillType::Kalto_skill_2);
    EXPECT_EQ(f->MRoleSkill(1), nullptr);
    EXPECT_TRUE(log.Contains("技能配置缺失"));
    Release(f, 2.0f);
    EXPECT_EQ(f->MRoleType(), RoleStateType::atk_2);
    ASSERT_TRUE(RunUntil([&] { return f->MRoleType() == RoleStateType::idle; }, 2)) << "the clip's end returns it";
}

}  // namespace

namespace {

// The pool makes a new object only when none is idle, so the idle count after a volley is the
// largest number of arrows out at once: 5 for the second skill needs five separate objects. Each
// row has its own effect name, so earlier rows do not add to the count.
TEST_F(SkillsTest, TevrinVolleysLooseOneArrowPerAnchorChildAndLeaveNothingBehind) {
    struct Case {
        float charge;
        const char* fx;
        int arrows;  // children of the anchor
    };
    for (const Case c : {Case{1.0f, "Tevrin_skill_oneFx", 1}, Case{2.0f, "Tevrin_skill_twoFx", 5},
                         Case{3.0f, "Tevrin_skill_threeFx", 8}}) {
        RoleBase* t = Hero(RoleKingType::Tevrin, {0, 0, 0});
        Release(t, c.charge);
        ASSERT_TRUE(RunUntil([&] { return t->MRoleType() == RoleStateType::idle; }, 3)) << c.fx;
        Frames(90);  // every arrow has run out of time
        EXPECT_EQ(PoolManager::Instance()->IdleCount(c.fx), static_cast<std::size_t>(c.arrows)) << c.fx;
        std::vector<RoleSkillFx*> live;
        // The pool count alone would not show an extra arrow that never came back, so the scene is
        // searched for effects still in play as well.
        engine->FindObjectsOfType(live);
        EXPECT_TRUE(live.empty()) << c.fx << ": " << live.size() << " still out";
        rt::Destroy(&t->object());
        Frames(1);
    }
}

}  // namespace

namespace {

// An opponent's spin carries on along its way and bounces off what it meets:
// a wall reflects the way (head-on back, slanted like a ball off a cushion),
// a crate is pushed and does not turn it; the hero never goes through.
TEST_F(SkillsTest, KaltoSpinBouncesOffWallsAndPushesCratesAside) {
    struct Case {
        const char* name;
        glm::vec3 way;
        bool crate;
        glm::vec3 after;  // the way once it met the box
    };
    // Makes the slanted way a unit vector, (0.707, 0, 0.707). Reflecting it off a wall facing -z
    // flips only the z part and gives (0.707, 0, -0.707), still of length 1.
    const float d = std::sqrt(0.5f);
    for (const Case c : {Case{"a wall head-on", {0, 0, 1}, false, {0, 0, -1}},
                         Case{"a wall at a slant", {d, 0, d}, false, {d, 0, -d}},
                         Case{"a crate", {0, 0, 1}, true, {0, 0, 1}}}) {
        SCOPED_TRACE(c.name);
        // Spawned as an opponent, not as the player, because the bouncing spin under test is the
        // opponent's.
        RoleBase* kalto = Spawn(RoleKingType::Kalto, {0, 0, 0}, false);
        battle_test::Identity(kalto).isEnded = true;  // no decisions of its own: the way is the one given here
        Frames(1);
        const int layer = c.crate ? map()->RayLayer_obstacle_move() : map()->RayLayer_wall_not();
        // The wall spans x -10 to 10. On the slant the hero reaches its face at z 4.5 with x also
        // near 4.5, so it meets the face and not an end.
        rt::SceneObject* box = Box("box", layer, {0, 0, 5}, {c.crate ? 1.0f : 20.0f, 2, 1}, c.crate);
        const glm::vec3 boxAt = box->transform().position();
        Release(kalto, 3.0f);
        ASSERT_EQ(kalto->MRoleType(), RoleStateType::atk_3);
        // Given only once the attack state is confirmed, so the spin starts from exactly the way
        // that the loop compares against.
        kalto->MRoleMoveDir(c.way);
        battle_test::Motion(kalto).walking = true;
        float furthest = 0;
        bool met = false;
        for (int i = 0; i < 60 * 3 && kalto->MRoleType() == RoleStateType::atk_3; ++i) {
            Frames(1);
            furthest = std::max(furthest, kalto->transform().position().z);
            const glm::vec3 way = kalto->MRoleMoveDir();
            // The first change of way ends the loop, so a later bounce cannot overwrite the
            // result. In the crate case no change may come, and the loop runs until the spin is
            // over.
            if (glm::length(way - c.way) > 1e-3f) {
                met = true;
                EXPECT_NEAR(way.x, c.after.x, 1e-3f);
                EXPECT_NEAR(way.z, c.after.z, 1e-3f);
                break;
            }
        }
        if (c.crate) {
            EXPECT_FALSE(met) << "the crate does not turn the spin";
            EXPECT_GT(glm::length(box->transform().position() - boxAt), 0.1f) << "the crate was pushed";
        } else {
            EXPECT_TRUE(met) << "the spin reached the wall";
            EXPECT_LT(furthest, 4.5f) << "the wall's face is at z 4.5";
        }
        rt::Destroy(box);
        rt::Destroy(&kalto->object());
        Frames(1);
    }
}

// The handset's vibrations as the host application is asked for them.
struct VibrationLog : NativeProxy {
    // Not owned: it points at the fixture's list, so the proxy has to be taken out of Helper
    // before the fixture goes.
    std::vector<std::string>* calls;
    explicit VibrationLog(std::vector<std::string>* c) : calls(c) {}
    void CallStatic(const std::string& method, const std::vector<ProxyArg>&) override { calls->push_back(method); }
};

class VibrationTest : public SkillsTest {
protected:
    void SetUp() override {
        SkillsTest::SetUp();
        // Vibrations are asked for through the camera manager's instance, so one has to exist in
        // the scene before any hit or contact.
        rt::CreateObject("camera")->AddComponent<CameraManager>();
        SoundManager::Instance()->MshakeIsUse(1);
        Helper::SetProxy(std::make_unique<VibrationLog>(&calls));
    }
    void TearDown() override {
        // The proxy goes first, so nothing during the base teardown is recorded and nothing keeps
        // a pointer to the list once it is destroyed.
        Helper::SetProxy(nullptr);
        SkillsTest::TearDown();
    }
    int Count(const char* method) const { return static_cast<int>(std::count(calls.begin(), calls.end(), method)); }
    // The hero walks straight ahead for `frames` steps, the finger held.
    void Walk(RoleBase* hero, int frames) {
        // Sets by hand what a held finger would. Walking stays switched on after the last frame,
        // so a caller that wants the hero to stand has to clear it.
        battle_test::Touch(hero).isDown = true;
        hero->MRoleType(RoleStateType::move);
        battle_test::Motion(hero).walking = true;
        hero->MRoleMoveDir(glm::vec3(0, 0, 1));
        Frames(frames);
    }
    std::vector<std::string> calls;
};

// One continuous sequence: the counts add up from step to step until the list is cleared near the
// end, so inserting a step shifts the numbers expected after it.
TEST_F(VibrationTest, HitsAndTheStartOfAContactBuzzShortThePlayersDeathLong) {
    RoleBase* hero = Hero(RoleKingType::Kalto, {0, 0, 0});
    RoleBase* dummy = Dummy({0, 0, 2});
    // Pressed against a fighter for a second: one buzz when the contact begins.
    Walk(hero, 60);
    EXPECT_EQ(Count("vibrateShort"), 1);
    // Apart for a moment and back again: a new contact, one more.
    dummy->transform().setPosition({0, 0, 30});
    rt::Physics::SyncTransforms();
    Frames(10);
    // Placed relative to the hero, which kept walking during the ten frames apart and is no longer
    // where it first met the dummy.
    dummy->transform().setPosition(hero->transform().position() + glm::vec3(0, 0, 2));
    rt::Physics::SyncTransforms();
    Walk(hero, 30);
    EXPECT_EQ(Count("vibrateShort"), 2);
    EXPECT_EQ(Count("vibrateLong"), 0);
    // The hero's skill lands: short.
    battle_test::Touch(hero).isDown = false;
    battle_test::Motion(hero).walking = false;
    hero->MRoleType(RoleStateType::idle);
    Frames(2);
    const int before = Count("vibrateShort");
    const float hp = battle_test::Vitals(dummy).hp;
    Release(hero, 2.0f);
    ASSERT_TRUE(RunUntil([&] { return battle_test::Vitals(dummy).hp < hp; }, 2));
    RunUntil([&] { return hero->MRoleType() == RoleStateType::idle; }, 4);
    EXPECT_GT(Count("vibrateShort"), before);
    EXPECT_EQ(Count("vibrateLong"), 0) << "a hit never asks for the long one";
    // The player's death: long, once.
    battle_test::Vitals(hero).hp = 1;
    battle_test::Vitals(hero).defend = 0;
    const std::vector<float> rank = {0, 0, 0, 1};
    hero->Role_BeAtkFun(dummy->MRoleID(), dummy->RoleKing(), RoleSkillType::Garrak_skill_2, 100, rank,
                        glm::vec3(0, 0, 1));
    ASSERT_TRUE(hero->MRoleIsDie());
    EXPECT_EQ(Count("vibrateLong"), 1);
    // With vibration switched off nothing is asked for.
    SoundManager::Instance()->MshakeIsUse(0);
    // The earlier calls are dropped so that an empty list proves that neither kind gets through
    // while the setting is off.
    calls.clear();
    CameraManager::Instance()->Vibrate(CameraManager::Vibration::Hit);
    CameraManager::Instance()->Vibrate(CameraManager::Vibration::Death);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
