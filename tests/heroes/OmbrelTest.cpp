/*
 * Drives one hero through his three skills in a running fixture scene and checks what comes out. A
 * charge of 1, 2 or 3 picks the skill on release; the tests then step frames until the hero is
 * idle again, sampling his state, position, model and animation speed on the way. Health of the
 * dummies, captured log lines and idle counts in the object pool show what was struck and which
 * effects came back. The cases that loop over several skills spawn a fresh hero for each pass and
 * destroy him at the end, so nothing carries over into the next count.
 */
#include "battle/SkillsFixture.h"

#include "battle/RoleSkillFx.h"
#include "heroes/Ombrel/OmbrelHero.h"
#include "heroes/Ombrel/Ombrel_skill_one.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/render/Render.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <map>
#include <string>
#include <vector>

namespace {

using battle_test::SkillsTest;

// Adds shortcuts to the shared fixture for spawning the hero, counting live effects, finding his
// model and dealing a hit by hand.
class OmbrelTest : public SkillsTest {
protected:
    RoleBase* Ombrel(glm::vec3 at = {0, 0, 0}) { return Hero(RoleKingType::Ombrel, at); }
    // Every skill effect still out of the pool.
    std::size_t LiveEffects() {
        std::vector<RoleSkillFx*> live;
        engine->FindObjectsOfType(live);
        return live.size();
    }
    // The hero's visible model (the child the hiding skill switches off).
    static rt::SceneObject* Model(RoleBase* f) { return &f->transform().Find("ombrel")->object(); }
    // A hit of `attacker` on `victim` as a skill deals it.
    static void Strike(RoleBase* victim, RoleBase* attacker, RoleSkillType kind = RoleSkillType::Kalto_skill_2) {
        // Calls the victim's hit entry point directly with the attacker's own id and hero kind, so
        // no skill has to run and nothing has to collide. The direction is fixed along +z.
        victim->Role_BeAtkFun(attacker->MRoleID(), attacker->RoleKing(), kind, 100, attacker->MRoleAtkAdd(),
                              {0, 0, 1});
    }
};

// What each skill does to a dummy in its reach: the kind of the first hit and
// the dummy's reaction to it; the attack then returns the hero to idle and
// leaves no effect out.
TEST_F(OmbrelTest, EverySkillStrikesADummyWithItsKindAndReaction) {
    struct Case {
        float charge;
        glm::vec3 dummyAt;
        const char* kind;
        RoleStateType reaction;
    };
    const Case cases[] = {
        {1.0f, {-1.8f, 0, 4.8f}, "Ombrel_skill_1", RoleStateType::behit_fly},  // on the second waypoint
        {2.0f, {0, 0, 4}, "Ombrel_skill_2", RoleStateType::beHit},             // on the dash's road
        {3.0f, {0, 0, 2}, "Ombrel_skill_3", RoleStateType::behit_fly},         // within the blast
    };
    for (const Case& c : cases) {
        RoleBase* hero = Ombrel();
        RoleBase* dummy = Dummy(c.dummyAt);
        // Read before the release, so the first drop below it marks the first hit. The log capture
        // on the next line also has to start before the release to catch the skill's line.
        const float hp = battle_test::Vitals(dummy).hp;
        rt::LogCapture log;
        Release(hero, c.charge);
        ASSERT_TRUE(RunUntil([&] { return battle_test::Vitals(dummy).hp < hp; }, 4)) << c.kind;
        EXPECT_TRUE(log.Contains(std::string("使用技能") + c.kind)) << c.kind;
        // The other two kinds must be absent from the log, which proves that the charge chose this
        // skill and no other.
        for (const char* k : {"Ombrel_skill_1", "Ombrel_skill_2", "Ombrel_skill_3"}) {
            if (std::string(k) != c.kind) {
                EXPECT_FALSE(log.Contains(std::string("使用技能") + k)) << c.kind;
            }
        }
        // Checked as soon as the wait for the health drop ends, before the dummy can recover from
        // its reaction.
        EXPECT_EQ(dummy->MRoleType(), c.reaction) << c.kind;
        ASSERT_TRUE(RunUntil([&] { return hero->MRoleType() == RoleStateType::idle; }, 4)) << c.kind;
        EXPECT_FALSE(hero->MIsEnterSkillAtk()) << c.kind;
        Frames(40);  // the blast's timed return
        EXPECT_EQ(LiveEffects(), 0u) << c.kind;
        rt::Destroy(&hero->object());
        rt::Destroy(&dummy->object());
        Frames(2);
    }
}

TEST_F(OmbrelTest, WaypointDashVisitsThePointsInChildOrderAndEndsThroughTheFollowUp) {
    RoleBase* hero = Ombrel();
    // World positions are copied while the hero still stands at his start, so his later movement
    // cannot shift the targets. The name filter leaves out other children of the anchor and keeps
    // child order.
    std::vector<glm::vec3> points;
    for (const rt::Transform* t : hero->MSkillOnePoint()->transform().children()) {
        if (t->object().name() == "point") points.push_back(t->position());
    }
    ASSERT_EQ(points.size(), 3u);
    Release(hero, 1.0f);
    std::size_t reached = 0;
    std::vector<RoleStateType> states;
    // Stops at idle or after 180 frames, so a dash that never ends fails the checks below instead
    // of hanging. It relies on the release having already taken the hero out of idle; otherwise
    // the loop would not run at all.
    for (int i = 0; i < 180 && hero->MRoleType() != RoleStateType::idle; ++i) {
        Frames(1);
        const glm::vec3 p = hero->transform().position();
        // Compares only with the next unreached point, so touching a later point early does not
        // count and order is proved. Height is ignored: the vec2 holds x and z, and closer than 1
        // unit counts as reached.
        if (reached < points.size() && glm::length(glm::vec2(p.x - points[reached].x, p.z - points[reached].z)) < 1.0f) {
            ++reached;
        }
        // Records a state only when it differs from the last one, so atk_1, atk_1, atk_1_1 becomes
        // two entries. Idle is recorded too, because this runs after the frame step and before the
        // loop condition ends the loop.
        if (states.empty() || states.back() != hero->MRoleType()) states.push_back(hero->MRoleType());
    }
    EXPECT_EQ(reached, 3u) << "each waypoint reached, in child order";
    rt::AudioSource* sound = SoundManager::Instance()->Player(OmbrelHero().sounds.skill1);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->playCount(), 3) << "the skill-one sound at each leg";
    const std::vector<RoleStateType> expected = {RoleStateType::atk_1, RoleStateType::atk_1_1, RoleStateType::idle};
    EXPECT_EQ(states, expected);
    EXPECT_FALSE(hero->MIsEnterSkillAtk());
}

TEST_F(OmbrelTest, ALegAWallCutsShortSkipsToTheNextWaypointWithTheTrailStopped) {
    // The hero starts at the origin and the first point (1.8, 2.4) is 3 units away. The wall is
    // placed at (1.2, 1.6), which is 2 units out on that same line, so it stands between him and
    // the point.
    RoleBase* hero = Ombrel();
    // A fixed wall across the first leg only (towards the point at (1.8, 2.4)).
    Box("wall", map()->RayLayer_wall_not(), {1.2f, 0, 1.6f}, {1.2f, 2, 0.3f});
    // The concrete type is needed to read the current leg and the effect object.
    auto* skill = dynamic_cast<Ombrel_skill_one*>(hero->MRoleSkill(0));
    ASSERT_NE(skill, nullptr);
    Release(hero, 1.0f);
    std::map<int, bool> trailOnLeg;  // leg → the trail's state when the leg began
    float nearestFirst = 1e9f;
    for (int i = 0; i < 180 && hero->MRoleType() != RoleStateType::idle; ++i) {
        Frames(1);
        const glm::vec3 p = hero->transform().position();
        nearestFirst = std::min(nearestFirst, glm::length(glm::vec2(p.x - 1.8f, p.z - 2.4f)));
        // Samples only while the skill runs, and only the first frame seen of a leg: once the map
        // holds the leg's index, later frames cannot overwrite its starting state.
        if (!skill->MSkillIsStart() || trailOnLeg.count(skill->mMoveIndex)) continue;
        auto* trail = skill->m_skillFx->transform().GetChild(0)->object().GetComponent<rt::ParticleEmitter>();
        ASSERT_NE(trail, nullptr);
        trailOnLeg[skill->mMoveIndex] = trail->isEmitting();
    }
    // Uses the same 1 unit that counts as reached in the waypoint test above.
    EXPECT_GT(nearestFirst, 1.0f) << "the blocked waypoint is never reached";
    // A leg that was never sampled would read as false from the map, so expecting true here and
    // for leg 2 also proves that those legs began.
    EXPECT_TRUE(trailOnLeg[0]);
    EXPECT_FALSE(trailOnLeg[1]) << "the leg after a blocked one starts with the trail stopped";
    EXPECT_TRUE(trailOnLeg[2]) << "reaching a waypoint restarts it";
    EXPECT_EQ(hero->MRoleType(), RoleStateType::idle);
}

// The hero's own rule: hidden (atk_3, atk_3_1) no hit touches him and he
// cannot charge; in atk_3_2 he is open again. The model is hidden inside two
// effects in atk_3_1 only.
TEST_F(OmbrelTest, HiddenHeroIgnoresEveryHitAndCannotChargeUntilTheBlast) {
    RoleBase* hero = Ombrel();
    // Stands about 11 units away and serves as the attacker whose id and output record the strikes
    // use.
    RoleBase* other = Dummy({8, 0, 8});
    PoolManager* pool = PoolManager::Instance();
    Release(hero, 3.0f);
    // The flags start as false, so a state that was never probed cannot pass as having ignored the
    // hit. The model and effect fields are rewritten on later frames and end up with the state's
    // last values; the others are set once.
    struct Seen {
        bool checked = false, hpKept = false, stateKept = false, outputKept = false, chargeKept = false;
        bool modelShown = false;
        std::size_t hidingOut = 0;
    };
    std::map<RoleStateType, Seen> seen;
    for (int i = 0; i < 300 && hero->MRoleType() != RoleStateType::idle; ++i) {
        Frames(1);
        const RoleStateType s = hero->MRoleType();
        if (s != RoleStateType::atk_3 && s != RoleStateType::atk_3_1 && s != RoleStateType::atk_3_2) continue;
        Seen& v = seen[s];
        // The model and the hiding effects as the state's marked frames leave them.
        v.modelShown = Model(hero)->activeSelf();
        // Turns idle counts into effects in use, with one pooled object of each name: idle 1 + 1
        // gives 0 out, idle 0 + 0 gives 2 out. The cap keeps the unsigned subtraction from
        // wrapping if more than two are idle.
        v.hidingOut = 2 - std::min<std::size_t>(2, pool->IdleCount("Ombrel_skill_threeFx_1") +
                                                       pool->IdleCount("Ombrel_skill_threeFx_2"));
        if (v.checked) continue;
        v.checked = true;  // one hit and one charge step in each state
        const float hp = battle_test::Vitals(hero).hp;
        const float output = Record(other)->_atk_output;
        Strike(hero, other);
        v.hpKept = battle_test::Vitals(hero).hp == hp;
        v.stateKept = hero->MRoleType() == s;
        v.outputKept = Record(other)->_atk_output == output;
        // Puts the health back, so the strike that lands in the open phase does not weaken the
        // hero for the rest of the run.
        battle_test::Vitals(hero).hp = hp;
        // Sets the live charge and the local copy to 0.5 together. If the charge step is refused,
        // the live value still equals the copy; afterwards it is cleared so the probe leaves no
        // charge behind.
        const float charge = battle_test::Charge(hero).time = 0.5f;
        hero->ChargeTimeFun();
        v.chargeKept = battle_test::Charge(hero).time == charge;
        battle_test::Charge(hero).time = 0;
    }
    for (RoleStateType s : {RoleStateType::atk_3, RoleStateType::atk_3_1}) {
        const Seen& v = seen[s];
        ASSERT_TRUE(v.checked) << EnumName(s);
        EXPECT_TRUE(v.hpKept && v.stateKept && v.outputKept) << EnumName(s) << ": the hit is ignored";
        EXPECT_TRUE(v.chargeKept) << EnumName(s) << ": no charging";
    }
    EXPECT_TRUE(seen[RoleStateType::atk_3].modelShown);
    EXPECT_FALSE(seen[RoleStateType::atk_3_1].modelShown) << "hidden";
    EXPECT_EQ(seen[RoleStateType::atk_3_1].hidingOut, 2u) << "inside both hiding effects";
    const Seen& open = seen[RoleStateType::atk_3_2];
    ASSERT_TRUE(open.checked);
    EXPECT_FALSE(open.hpKept) << "the blast phase takes hits";
    // A hit that lands is also credited to the attacker, so his output record must have changed.
    EXPECT_FALSE(open.outputKept);
    EXPECT_TRUE(open.modelShown);
    EXPECT_EQ(open.hidingOut, 0u);
    EXPECT_EQ(hero->MRoleType(), RoleStateType::idle);
}

TEST_F(OmbrelTest, TeardownWhileHiddenShowsTheModelAndReturnsTheEffects) {
    RoleBase* hero = Ombrel();
    Release(hero, 3.0f);
    // Waits for the state and the switched-off model together, so the match is ended while there
    // is really something to restore.
    ASSERT_TRUE(RunUntil([&] { return hero->MRoleType() == RoleStateType::atk_3_1 && !Model(hero)->activeSelf(); }));
    EventManager::GameRun(GameStatType::EndGame);
    Frames(2);
    EXPECT_TRUE(Model(hero)->activeSelf());
    EXPECT_EQ(PoolManager::Instance()->IdleCount("Ombrel_skill_threeFx_1"), 1u);
    EXPECT_EQ(PoolManager::Instance()->IdleCount("Ombrel_skill_threeFx_2"), 1u);
    EXPECT_FALSE(hero->MRoleSkill(2)->MSkillIsStart());
    bool blast = false;
    // Watches about two seconds at 60 frames a second, since atk_3_2 is the state that would
    // normally follow the hidden one.
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        blast = blast || hero->MRoleType() == RoleStateType::atk_3_2;
    }
    EXPECT_FALSE(blast) << "no blast after the match ended";
    EXPECT_EQ(LiveEffects(), 0u);
}

TEST_F(OmbrelTest, TheBlastStrikesEachFighterOnceAndGoesBackAfterHalfASecond) {
    RoleBase* hero = Ombrel();
    RoleBase* a = Dummy({0, 0, 2.5f});
    RoleBase* b = Dummy({-2, 0, 0});
    RoleBase* far = Dummy({0, 0, 6});
    std::map<RoleBase*, int> hits;
    // Taken before the release, so a hit that lands while the test is still waiting for the blast
    // shows up as a drop in the first pass of the loop.
    std::map<RoleBase*, float> last = {{a, battle_test::Vitals(a).hp}, {b, battle_test::Vitals(b).hp}, {far, battle_test::Vitals(far).hp}};
    PoolManager* pool = PoolManager::Instance();
    Release(hero, 3.0f);
    ASSERT_TRUE(RunUntil([&] { return pool->IdleCount("Ombrel_skill_threeFx_3") == 0 &&
                                      hero->MRoleType() == RoleStateType::atk_3_2; }, 4))
        << "the blast is out";
    // Sixty frames cover a full second, twice the blast's life, so a late second hit would still
    // be counted.
    for (int i = 0; i < 60; ++i) {
        for (RoleBase* d : {a, b, far}) {
            d->MRoleType(RoleStateType::idle);  // standing again: only the blast decides the hits
            // Puts the dummies back before the frame runs. A dummy thrown out of reach by the
            // first hit could otherwise hide a second one.
            d->transform().setPosition(d == a ? glm::vec3(0, 0, 2.5f) : d == b ? glm::vec3(-2, 0, 0)
                                                                             : glm::vec3(0, 0, 6));
        }
        Frames(1);
        for (RoleBase* d : {a, b, far}) {
            // Health is compared with the previous frame's value, which is then updated, so one
            // hit adds one to the count however much it takes.
            if (battle_test::Vitals(d).hp < last[d]) ++hits[d];
            last[d] = battle_test::Vitals(d).hp;
        }
    }
    EXPECT_EQ(hits[a], 1);
    EXPECT_EQ(hits[b], 1);
    EXPECT_EQ(hits[far], 0) << "beyond the blast's radius";
    EXPECT_EQ(pool->IdleCount("Ombrel_skill_threeFx_3"), 1u) << "back in the pool";
}

// The marked frames set the animation speed from the skill's _skill_atkAniSp
// (entering atk_1, atk_2, atk_3 and atk_2_1 sets element 0, atk_3_1 and
// atk_3_2 speed 1, atk_1_1 keeps the speed it had).
TEST_F(OmbrelTest, MarkedFramesSetTheSkillsAnimationSpeeds) {
    struct Case {
        float charge;
        RoleStateType state;
        float speed;  // at the end of that state
    };
    // All nine speeds differ and none is 1, so a speed from the wrong skill, the wrong element or
    // a plain default cannot match by chance.
    const float one[3] = {1.1f, 1.2f, 1.3f}, two[3] = {0.9f, 0.8f, 0.7f}, three[3] = {1.4f, 1.5f, 1.6f};
    const Case cases[] = {
        {1.0f, RoleStateType::atk_1, one[0]},   {1.0f, RoleStateType::atk_1_1, one[1]},
        {2.0f, RoleStateType::atk_2, two[0]},   {2.0f, RoleStateType::atk_2_1, two[1]},
        {3.0f, RoleStateType::atk_3, three[0]}, {3.0f, RoleStateType::atk_3_1, three[1]},
        {3.0f, RoleStateType::atk_3_2, three[2]},
    };
    // Float keys work here because the loop and the case table use the same exact literals 1, 2
    // and 3.
    std::map<float, std::map<RoleStateType, float>> runs;  // charge → state → last speed seen
    for (float charge : {1.0f, 2.0f, 3.0f}) {
        RoleBase* hero = Ombrel();
        for (int i = 0; i < 3; ++i) {
            battle_test::Rows(hero).skill[0]._skill_atkAniSp[i] = one[i];
            battle_test::Rows(hero).skill[1]._skill_atkAniSp[i] = two[i];
            battle_test::Rows(hero).skill[2]._skill_atkAniSp[i] = three[i];
        }
        Release(hero, charge);
        for (int i = 0; i < 400 && hero->MRoleType() != RoleStateType::idle; ++i) {
            // Overwrites the entry on each frame of a state, before stepping, so what remains is
            // the speed on the state's last frame.
            runs[charge][hero->MRoleType()] = hero->MCurAni()->speed();
            Frames(1);
        }
        EXPECT_EQ(hero->MRoleType(), RoleStateType::idle) << charge;
        rt::Destroy(&hero->object());
        Frames(1);
    }
    for (const Case& c : cases) {
        // Looked up with count first, because indexing a state that was never seen would insert a
        // speed of 0 and report a misleading mismatch.
        ASSERT_TRUE(runs[c.charge].count(c.state)) << EnumName(c.state);
        EXPECT_FLOAT_EQ(runs[c.charge][c.state], c.speed) << EnumName(c.state);
    }
}

// An anchor child missing from the template: one log line naming it, that
// skill does nothing (no effect taken, no movement), the attack clip returns
// the hero to idle and his other skills still work.
TEST_F(OmbrelTest, AMissingAnchorChildSaysWhichAndThatSkillDoesNothing) {
    struct Case {
        int slot;
        float charge;
        const char* anchor;
        const char* child;
        RoleSkillType kind;
    };
    const Case cases[] = {
        {0, 1.0f, "skill_one", "Fx", RoleSkillType::Ombrel_skill_1},
        {1, 2.0f, "skill_two", "one", RoleSkillType::Ombrel_skill_2},
        {2, 3.0f, "skill_three", "three", RoleSkillType::Ombrel_skill_3},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.anchor) + "/" + c.child;
        RoleBase* hero = Ombrel();
        rt::SceneObject* anchor = c.slot == 0   ? hero->MSkillOnePoint()
                                  : c.slot == 1 ? hero->MSkillTwoPoint()
                                                : hero->MSkillThreePoint();
        ASSERT_EQ(anchor->name(), c.anchor);
        // Renaming is enough to make a lookup by name fail while the object itself stays in place.
        anchor->transform().Find(c.child)->object().setName("removed");
        rt::LogCapture log;
        // Sets the skill again and repeats the initialisation, so the anchor lookup runs with the
        // child renamed and the log capture already on.
        hero->SetRoleSkill(c.kind);
        hero->SetRoleSkillInit();
        EXPECT_EQ(log.Count("技能挂点缺失--》》》Ombrel " + name), 1) << name;
        // Counts the common prefix without a name, so a complaint about either of the other skills
        // would raise it above 1.
        EXPECT_EQ(log.Count("技能挂点缺失"), 1) << name << ": the other skills' anchors are whole";

        const glm::vec3 from = hero->transform().position();
        Release(hero, c.charge);
        ASSERT_TRUE(RunUntil([&] { return hero->MRoleType() == RoleStateType::idle; }, 3)) << name;
        EXPECT_FALSE(hero->MRoleSkill(c.slot)->MSkillIsStart()) << name;
        EXPECT_LT(glm::length(hero->transform().position() - from), 0.1f) << name << ": no movement";
        EXPECT_EQ(LiveEffects(), 0u) << name;

        // The match goes on: another skill of his still runs.
        const float other = c.slot == 1 ? 1.0f : 2.0f;
        // The second charge avoids the broken slot: slot 1 is followed by charge 1, slots 0 and 2
        // by charge 2.
        Release(hero, other);
        EXPECT_TRUE(RunUntil([&] { return hero->MIsEnterSkillAtk(); }, 1)) << name;
        ASSERT_TRUE(RunUntil([&] { return hero->MRoleType() == RoleStateType::idle; }, 3)) << name;
        rt::Destroy(&hero->object());
        Frames(2);
    }
}

// Hidden, an opponent keeps the heading it had when the skill began; the
// player's hero waits for a drag.
TEST_F(OmbrelTest, HiddenOpponentKeepsItsHeadingAndThePlayerWaitsForADrag) {
    struct Case {
        bool main;
        bool moves;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        RoleBase* hero = Spawn(RoleKingType::Ombrel, {0, 0, 0}, c.main);
        Frames(1);
        battle_test::Identity(hero).isEnded = !c.main;  // an opponent without decisions of its own
        // Saved before the skill starts, as this is the heading the opponent is expected to keep.
        const glm::vec3 forward = hero->transform().forward();
        battle_test::Charge(hero).time = 3.0f;
        hero->ReleaseByCharge();
        ASSERT_TRUE(RunUntil([&] { return hero->MRoleType() == RoleStateType::atk_3_1; }, 2)) << c.main;
        Frames(30);
        // The hero was spawned at the origin, so his position is also his displacement.
        const glm::vec3 moved = hero->transform().position();
        if (c.moves) {
            EXPECT_GT(glm::dot(moved, forward), 2.0f) << "along the starting heading";
            // For unit vectors the cross product's length is the sine of the angle between them,
            // so 0.05 allows just under 3 degrees. It would also be small for exactly backward
            // movement, which the dot product above rules out.
            EXPECT_LT(glm::length(glm::cross(glm::normalize(moved), forward)), 0.05f);
        } else {
            // The test gives the player's hero no drag, so he has to stay where he was.
            EXPECT_LT(glm::length(moved), 0.1f);
        }
        rt::Destroy(&hero->object());
        Frames(2);
    }
}

}  // namespace
