/*
 * Checks Misola's three skills and the burst effect by playing her attack states, clip events and
 * ticks on a hero in a test scene. A skill begins when its attack state is entered and its start
 * event arrives; later events change the clip speed, release orbs or move on to the next state.
 * Several tests stand in for the clip and the tick by calling SendMessage, Skill_Stay, CreateFx or
 * FireFx themselves, so the order of those calls matters. Effects are judged by whether they are
 * armed and by the idle counts of the object pool they return to.
 */
#include "battle/SkillsFixture.h"

#include "battle/RoleAi.h"
#include "heroes/Misola/Misola_skill_baoZha.h"
#include "heroes/Misola/Misola_skill_three.h"
#include "heroes/Misola/Misola_skill_three_Fx.h"
#include "heroes/Misola/Misola_skill_two.h"
#include "heroes/Misola/Misola_skill_two_Fx.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using battle_test::SkillsTest;

class MisolaTest : public SkillsTest {
protected:
    // The effect components of kind T now armed in the scene.
    template <typename T>
    std::vector<T*> Live() {
        // The scene search can also return effects that are not armed, so those are dropped here
        // and the counts in the tests cover working effects alone.
        std::vector<T*> all, armed;
        engine->FindObjectsOfType(all);
        for (T* fx : all) {
            if (fx->MIsArmed()) armed.push_back(fx);
        }
        return armed;
    }
    // The named child must exist under the hero's attachment parent, because the result is handed
    // back as a reference. Callers use it both to read positions and to rename the anchor.
    rt::Transform& Anchor(RoleBase* f, const char* name) {
        rt::Transform* t = f->MRolePoint_Parent()->transform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    // Compares axis by axis with non-fatal checks, so one failure reports each axis that is off,
    // not just the first.
    static void Near(const glm::vec3& a, const glm::vec3& b, const std::string& what, float tol = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, tol) << what;
        EXPECT_NEAR(a.y, b.y, tol) << what;
        EXPECT_NEAR(a.z, b.z, tol) << what;
    }
};

// Each marked frame of her attack clips switches the clip's speed to an
// element of that skill's _skill_atkAniSp; a frame outside its attack state
// does nothing.
TEST_F(MisolaTest, MarkedFramesSetTheClipSpeedFromTheSkillsSpeeds) {
    RoleBase* m = Hero(RoleKingType::Misola, {0, 0, 0});
    // Distinct speeds per skill and element, so a swapped element or skill shows.
    const float speeds[3][3] = {{1.1f, 1.2f, 1.3f}, {2.1f, 2.2f, 2.3f}, {3.1f, 3.2f, 3.3f}};
    RoleSkillConfigData* configs = battle_test::Rows(m).skill;
    // Element 2 of each set (1.3, 2.3, 3.3) is not expected in any row below, so a handler that
    // read it would fail the test.
    for (int s = 0; s < 3; ++s) std::copy(speeds[s], speeds[s] + 3, configs[s]._skill_atkAniSp);
    rt::Animator* ani = m->MCurAni();
    ASSERT_NE(ani, nullptr);
    struct Step {
        RoleStateType enter;  // entered through the state machine first (idle: stay)
        const char* event;
        float speed;              // the clip's speed afterwards
        RoleStateType state;      // the state afterwards
    };
    const RoleStateType idle = RoleStateType::idle;
    // The rows run in order on one hero. For example, entering atk_2 and sending the centre event
    // gives element 1 of skill two, 2.2; the end event then moves her to atk_2_2 with the speed
    // still 2.2, and the end event of that state returns her to idle at 1.0.
    const Step steps[] = {
        {RoleStateType::atk_1, "Skill_one_StartEvent", 1.1f, RoleStateType::atk_1},
        {RoleStateType::atk_1, "Skill_one_CenterEvent", 1.2f, RoleStateType::atk_1},
        {RoleStateType::atk_2, "Skill_two_StartEvent", 2.1f, RoleStateType::atk_2},
        {RoleStateType::atk_2, "Skill_two_CenterEvent", 2.2f, RoleStateType::atk_2},
        {RoleStateType::atk_2, "Skill_two_EndEvent", 2.2f, RoleStateType::atk_2_2},
        {RoleStateType::atk_2_2, "Skill_two_2_EndEvent", 1.0f, idle},
        {RoleStateType::atk_3, "Skill_three_StartEvent", 3.1f, RoleStateType::atk_3},
        {RoleStateType::atk_3, "Skill_three_CenterEvent", 3.2f, RoleStateType::atk_3},
        // Out of their states the frames are ignored.
        {idle, "Skill_one_CenterEvent", 1.0f, idle},
        {idle, "Skill_two_CenterEvent", 1.0f, idle},
        {idle, "Skill_two_EndEvent", 1.0f, idle},
        {idle, "Skill_two_2_EndEvent", 1.0f, idle},
        {idle, "Skill_three_CenterEvent", 1.0f, idle},
    };
    for (const Step& s : steps) {
        // The first idle row comes straight after skill three was started, so running skills are
        // ended before the state is set; otherwise the ignored events would be tested with a skill
        // still going.
        if (s.enter == idle) {
            m->EndAllSkills();
            m->MRoleType(idle);
        } else {
            m->MRoleType(s.enter);
        }
        // The state has to be in place before the event is sent, since the handlers act according
        // to it.
        ASSERT_EQ(m->MRoleType(), s.enter) << s.event;
        m->object().SendMessage(s.event, "");
        EXPECT_FLOAT_EQ(ani->speed(), s.speed) << s.event;
        EXPECT_EQ(m->MRoleType(), s.state) << s.event;
    }
    // Entering atk_2_2 itself takes element 0 of skill two, before the end frame's element 1.
    m->EndAllSkills();
    m->MRoleType(RoleStateType::atk_2_2);
    EXPECT_FLOAT_EQ(ani->speed(), 2.1f);
}

// Skill two throws one bolt per child of its anchor, in child order, one
// every _ThrowSkill_delayTime of ticks, only while she stays in atk_2.
TEST_F(MisolaTest, SkillTwoThrowsOneBoltPerChildOnItsIntervalWhileInTheAttack) {
    RoleBase* m = Hero(RoleKingType::Misola, {0, 0, 0});
    rt::Transform& anchor = Anchor(m, "skill_two");
    ASSERT_GE(anchor.childCount(), 3);
    // Trims the anchor to three children so the expected ticks don't depend on the template. It
    // goes from the last index down, which keeps the remaining indexes valid, and the frame after
    // it lets the removal take effect before the count is checked.
    for (int i = anchor.childCount() - 1; i >= 3; --i) rt::Destroy(&anchor.GetChild(i)->object());
    Frames(1);
    ASSERT_EQ(anchor.childCount(), 3);
    auto* two = dynamic_cast<Misola_skill_two*>(m->MRoleSkill(1));
    ASSERT_NE(two, nullptr);
    // A tick is 0.03 s, so three ticks make 0.09, short of 0.1, and the fourth makes 0.12 and
    // throws. The excess isn't carried over: keeping 0.02 would bring the second bolt on tick 7
    // instead of 8.
    two->mSkillConfig._ThrowSkill_delayTime = 0.1f;

    m->MRoleType(RoleStateType::atk_2);
    m->object().SendMessage("Skill_two_StartEvent", "");
    ASSERT_TRUE(two->MSkillIsStart());
    EXPECT_TRUE(m->MIsEnterSkillAtk());
    // Ticks driven by hand: a bolt leaves on ticks 4, 8 and 12 (0.12 s apart), none after.
    std::vector<int> thrownAt;
    std::vector<glm::vec3> from;
    std::size_t seen = 0;
    // No frame runs inside this loop, so bolts already thrown stay where they appeared. That is
    // what lets a new bolt be recognised below by a position not yet in the list, and lets the
    // positions be compared with the anchor's children afterwards.
    for (int tick = 1; tick <= 20; ++tick) {
        two->Skill_Stay();
        auto bolts = Live<Misola_skill_two_Fx>();
        if (bolts.size() > seen) {
            // Two bolts on one tick would break the interval, so the count may grow by one at a
            // time.
            ASSERT_EQ(bolts.size(), seen + 1) << "tick " << tick;
            for (auto* b : bolts) {
                const glm::vec3 p = b->transform().position();
                if (std::none_of(from.begin(), from.end(), [&](const glm::vec3& q) { return glm::length(p - q) < 1e-4f; })) {
                    from.push_back(p);
                }
            }
            thrownAt.push_back(tick);
            seen = bolts.size();
        }
    }
    EXPECT_EQ(thrownAt, (std::vector<int>{4, 8, 12}));
    ASSERT_EQ(from.size(), 3u);
    for (int i = 0; i < 3; ++i) Near(from[i], anchor.GetChild(i)->position(), "bolt " + std::to_string(i));
    for (auto* b : Live<Misola_skill_two_Fx>()) {
        Near(b->mRoleMoveDir, m->transform().forward(), "flies along her facing");
        Near(b->transform().forward(), m->transform().forward(), "faces where it flies");
        EXPECT_EQ(b->mSkillType, RoleSkillType::Misola_skill_2);
        EXPECT_FALSE(b->mAtkIsDestroyed) << "passes through fighters";
    }

    // A new start resets the index; struck out of atk_2 after the first bolt, the rest stay unthrown.
    Frames(90);  // the first volley expires
    ASSERT_TRUE(Live<Misola_skill_two_Fx>().empty());
    m->MRoleType(RoleStateType::atk_2);
    m->object().SendMessage("Skill_two_StartEvent", "");
    EXPECT_EQ(two->mSkillIndex, 0);
    // Four ticks are just enough for the first bolt, as in the volley above.
    for (int tick = 0; tick < 4; ++tick) two->Skill_Stay();
    ASSERT_EQ(Live<Misola_skill_two_Fx>().size(), 1u);
    m->MRoleType(RoleStateType::beHit);
    // Twenty ticks would cover both remaining bolts, which need eight, so the unchanged count
    // shows that leaving atk_2 is what holds them back.
    for (int tick = 0; tick < 20; ++tick) two->Skill_Stay();
    EXPECT_EQ(Live<Misola_skill_two_Fx>().size(), 1u);
}

TEST_F(MisolaTest, ABoltPassesThroughTwoFightersStrikingEachOnce) {
    RoleBase* m = Hero(RoleKingType::Misola, {0, 0, 0});
    RoleBase* near = Dummy({0, 0, 3});
    RoleBase* far = Dummy({0, 0, 6});
    auto* two = dynamic_cast<Misola_skill_two*>(m->MRoleSkill(1));
    ASSERT_NE(two, nullptr);
    m->MRoleType(RoleStateType::atk_2);
    m->object().SendMessage("Skill_two_StartEvent", "");
    const float hpNear = battle_test::Vitals(near).hp, hpFar = battle_test::Vitals(far).hp;
    // Throws a bolt at once without waiting for the interval. The attack state and start event
    // come first so that the skill is running, and the health values are read before the throw so
    // that any loss is the bolt's.
    two->CreateFx();
    m->MRoleType(RoleStateType::idle);  // no more bolts from her own tick: this one alone
    auto bolts = Live<Misola_skill_two_Fx>();
    ASSERT_EQ(bolts.size(), 1u);
    Misola_skill_two_Fx* bolt = bolts[0];
    // The far dummy stands behind the near one on the same line, so by the time it loses health
    // the bolt has already gone through the first.
    ASSERT_TRUE(RunUntil([&] { return battle_test::Vitals(far).hp < hpFar; }, 1)) << "reaches the far one";
    EXPECT_TRUE(bolt->MIsArmed()) << "still flying after two fighters";
    const float nearOnce = battle_test::Vitals(near).hp;
    EXPECT_LT(nearOnce, hpNear);
    EXPECT_EQ(near->MRoleType(), RoleStateType::beHit);
    EXPECT_EQ(far->MRoleType(), RoleStateType::beHit);
    const float farOnce = battle_test::Vitals(far).hp;
    // Waiting for the end of the flight makes the two comparisons below cover the whole time the
    // bolt could strike again.
    ASSERT_TRUE(RunUntil([&] { return !bolt->MIsArmed(); }, 2));
    EXPECT_EQ(battle_test::Vitals(near).hp, nearOnce) << "struck once";
    EXPECT_EQ(battle_test::Vitals(far).hp, farOnce) << "struck once";
}

// Skill three: orbs out at the centre frame, the player's Misola standing
// until a drag leaves the dead zone, stars in turn along the facing of the
// start whatever way she walks, everything back when the timer runs out.
TEST_F(MisolaTest, SkillThreeOrbsFireInTurnAlongTheStartFacingWhileThePlayerSteers) {
    RoleBase* m = Hero(RoleKingType::Misola, {0, 0, 0});
    rt::Transform& anchor = Anchor(m, "skill_three");
    // One orb is made per child of the anchor, so the expected numbers follow the template; at
    // least two are needed for taking turns to mean anything.
    const int orbs = anchor.childCount();
    ASSERT_GE(orbs, 2);
    auto* three = dynamic_cast<Misola_skill_three*>(m->MRoleSkill(2));
    ASSERT_NE(three, nullptr);
    three->mSkillConfig._ThrowSkill_delayTime = 100;  // the stars below are fired by hand
    m->MRoleType(RoleStateType::atk_3);
    m->object().SendMessage("Skill_three_StartEvent", "");
    ASSERT_TRUE(three->MSkillIsStart());
    EXPECT_TRUE(three->mAllSkillObj.empty()) << "no orbs before the centre frame";
    m->object().SendMessage("Skill_three_StartEvent", "");  // ignored while running
    m->object().SendMessage("Skill_three_CenterEvent", "");
    ASSERT_EQ(static_cast<int>(three->mAllSkillObj.size()), orbs);
    // The orbs appear together at the anchor itself and then fly out, each to the child with its
    // own index.
    Near(three->mAllSkillObj[0]->transform().position(), anchor.position(), "orbs start at the centre");
    const glm::vec3 start = m->transform().position();
    const glm::vec3 facing = m->transform().forward();
    Frames(20);  // the orbs' 0.25 s flight out
    for (int i = 0; i < orbs; ++i) {
        Near(three->mAllSkillObj[i]->transform().position(), anchor.GetChild(i)->position(),
             "orb " + std::to_string(i) + " at its child", 1e-2f);
    }
    EXPECT_LT(glm::length(m->transform().position() - start), 0.05f) << "stands until the player drags";

    // The orbs fire in turn from orb 1; a star leaves at its orb along the facing.
    for (int shot = 0; shot < orbs + 1; ++shot) {
        // The index moves on before the shot, so orb 0 comes last in the round. With three orbs
        // the four shots use 1, 2, 0, 1, and the extra shot proves the wrap-around.
        const int expected = (shot + 1) % orbs;
        const auto before = Live<Misola_skill_three_Fx>();
        three->FireFx();
        EXPECT_EQ(three->mSkillIndex, expected);
        auto stars = Live<Misola_skill_three_Fx>();
        ASSERT_EQ(stars.size(), before.size() + 1);
        // The new star is the one missing from the list taken before the shot. No frame passes in
        // between, so it is still at the orb it left.
        auto newest = std::find_if(stars.begin(), stars.end(), [&](auto* s) {
            return std::find(before.begin(), before.end(), s) == before.end();
        });
        ASSERT_NE(newest, stars.end());
        Near((*newest)->transform().position(), three->mAllSkillObj[expected]->transform().position(),
             "star " + std::to_string(shot));
        EXPECT_EQ((*newest)->mSkillType, RoleSkillType::Misola_skill_3);
    }

    // The player drags to the right: she walks right and keeps her facing.
    three->mMouseMovePos = {300, 300, 0};
    // The handlers take no position, so mMouseMovePos is set before each call. Going from x 300 to
    // 400 is a drag of 100 to the right, enough to leave the dead zone.
    three->Mouse_DownFun();
    three->mMouseMovePos = {400, 300, 0};
    three->Mouse_MoveFun();
    EXPECT_TRUE(three->mRoleIsMove);
    Frames(20);
    EXPECT_GT(m->transform().position().x - start.x, 0.5f) << "walks with the drag";
    Near(m->transform().forward(), facing, "keeps the facing of the start");
    for (auto* s : Live<Misola_skill_three_Fx>()) Near(s->mRoleMoveDir, facing, "stars parallel to the start facing");
    three->Mouse_UpFun();
    // Lifting the finger clears her direction but doesn't end the skill, which runs on until its
    // timer is out.
    EXPECT_EQ(m->MRoleMoveDir(), glm::vec3(0.0f));

    ASSERT_TRUE(RunUntil([&] { return m->MRoleType() == RoleStateType::idle; }, 4)) << "the timer ends it";
    EXPECT_FALSE(three->MSkillIsStart());
    EXPECT_FALSE(m->MIsEnterSkillAtk());
    EXPECT_TRUE(three->mAllSkillObj.empty());
    // With the list empty and this many idle objects, each orb went back to the pool instead of
    // being destroyed.
    EXPECT_EQ(PoolManager::Instance()->IdleCount("Misola_skill_threeFx_0"), static_cast<std::size_t>(orbs));
}

TEST_F(MisolaTest, AnOpponentsSkillThreeWalksStraightAheadAndBouncesOffAWall) {
    // The last argument makes her an opponent, so no drag is needed before she walks, unlike the
    // player's Misola above.
    RoleBase* m = Spawn(RoleKingType::Misola, {0, 0, 0}, false);
    battle_test::Identity(m).isEnded = true;  // the skill alone moves it
    Frames(1);
    Box("wall", map()->RayLayer_wall_not(), {0, 0, 5}, {8, 2, 1});
    const glm::vec3 facing = m->transform().forward();
    // A long charge time selects the third skill on release, which the state check confirms.
    battle_test::Charge(m).time = 10;
    m->ReleaseByCharge();
    ASSERT_EQ(m->MRoleType(), RoleStateType::atk_3);
    float maxZ = 0;
    bool bounced = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The furthest point reached is kept, and a bounce counts once she is more than 0.5
            // behind it, so small corrections at the wall don't pass for one. The facing is
            // checked on each poll, not just at the end, which would catch a turn made at the wall
            // and undone later.
            const float z = m->transform().position().z;
            maxZ = std::max(maxZ, z);
            bounced = bounced || z < maxZ - 0.5f;
            EXPECT_LT(glm::length(m->transform().forward() - facing), 1e-3f) << "keeps its facing";
            return m->MRoleType() == RoleStateType::idle;
        },
        5));
    EXPECT_GT(maxZ, 1.0f) << "walked ahead";
    EXPECT_LT(maxZ, 4.6f) << "never through the wall";
    EXPECT_TRUE(bounced) << "came back off the wall";
    EXPECT_FALSE(m->MAi()->mAiIsChaseRole);
}

// An anchor missing from her attachment set: one log line naming it, that
// skill does nothing, the attack still ends and her other skills still work.
TEST_F(MisolaTest, AMissingAnchorIsLoggedOnceAndThatSkillDoesNothing) {
    struct Case {
        const char* anchor;
        float charge;
        RoleSkillType kind;
        const char* fx;
    };
    for (const Case c : {Case{"skill_one", 1.0f, RoleSkillType::Misola_skill_1, "Misola_skill_oneFx"},
                         Case{"skill_two", 2.0f, RoleSkillType::Misola_skill_2, "Misola_skill_twoFx"},
                         Case{"skill_three", 3.0f, RoleSkillType::Misola_skill_3, "Misola_skill_threeFx_0"}}) {
        RoleBase* m = Hero(RoleKingType::Misola, {0, 0, 0});
        // The skill finds its anchor by name, so renaming the child is as good as removing it. The
        // skill is then made again below to repeat the lookup, with the log capture already open
        // to catch its line.
        Anchor(m, c.anchor).object().setName("removed");
        rt::LogCapture log;
        m->SetRoleSkill(c.kind);
        m->SetRoleSkillInit();
        const int slot = RoleSkillBase::SlotOf(c.kind);
        EXPECT_EQ(log.Count(std::string("技能挂点缺失--》》》Misola ")), 1) << c.anchor;
        EXPECT_TRUE(log.Contains(std::string("/") + c.anchor + " " + EnumName(c.kind))) << c.anchor;
        const glm::vec3 from = m->transform().position();
        // Taken before the casts, because an effect made and sent back during them would raise the
        // idle count. The search for live effects below covers those that were not sent back.
        const std::size_t pooled = PoolManager::Instance()->IdleCount(c.fx);
        // Casting twice shows that the line is tied to making the skill: logging on each cast
        // would push the count past one.
        for (int cast = 0; cast < 2; ++cast) {
            Release(m, c.charge);
            ASSERT_NE(m->MRoleType(), RoleStateType::idle) << c.anchor;
            ASSERT_TRUE(RunUntil([&] { return m->MRoleType() == RoleStateType::idle; }, 5)) << c.anchor;
            EXPECT_FALSE(m->MRoleSkill(slot)->MSkillIsStart()) << c.anchor;
            EXPECT_FALSE(m->MIsEnterSkillAtk()) << c.anchor;
        }
        EXPECT_LT(glm::length(m->transform().position() - from), 0.1f) << c.anchor << ": no movement";
        EXPECT_EQ(PoolManager::Instance()->IdleCount(c.fx), pooled) << c.anchor << ": nothing was made";
        std::vector<RoleSkillFx*> live;
        engine->FindObjectsOfType(live);
        EXPECT_TRUE(live.empty()) << c.anchor;
        EXPECT_EQ(log.Count("技能挂点缺失"), 1) << c.anchor << ": once, not per cast";

        // The match goes on: another of her skills still runs.
        Release(m, c.charge == 1.0f ? 2.0f : 1.0f);
        // The release above picks skill two when skill one lost its anchor and skill one
        // otherwise, so the skill tried here still has its own.
        EXPECT_TRUE(RunUntil([&] { return m->MIsEnterSkillAtk(); }, 1)) << c.anchor;
        ASSERT_TRUE(RunUntil([&] { return m->MRoleType() == RoleStateType::idle; }, 3)) << c.anchor;
        // Each case needs a hero with whole anchors, so this one is removed before the next is
        // made.
        rt::Destroy(&m->object());
        Frames(2);
    }
}

TEST_F(MisolaTest, TheBurstStaysPutStrikesEveryoneOnceAndGoesBackWhenItsLifeRunsOut) {
    RoleBase* a = Dummy({0, 0, 0});
    RoleBase* b = Dummy({0.5f, 0, 0});
    const float hpA = battle_test::Vitals(a).hp, hpB = battle_test::Vitals(b).hp;
    rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs("Misola_skill_threeFx_1", true);
    ASSERT_NE(fx, nullptr);
    // Midway between the dummies at x 0 and 0.5, so one burst can reach both.
    fx->transform().setPosition({0.25f, 1, 0});
    auto* burst = RoleSkillFx::Attach<Misola_skill_baoZha>(*fx);
    const float adds[4] = {0, 0, 0, 0};
    // The effect is placed and given its component before it is armed here. isDestroyed is passed
    // as true, and still both dummies have to lose health.
    burst->SetSkillFx(false, "caster", RoleKingType::Misola, {0, 0, 1}, adds, RoleSkillType::Misola_skill_3, 10, 0, 0,
                      0.3f, 1.5f, 50, -1, 1, /*isDestroyed*/ true);
    Frames(6);
    Near(fx->transform().position(), {0.25f, 1, 0}, "does not fly");
    EXPECT_LT(battle_test::Vitals(a).hp, hpA);
    EXPECT_LT(battle_test::Vitals(b).hp, hpB) << "not used up by the first fighter";
    // Read after the first blow and compared once the burst has ended, so a second strike at any
    // point of its life would show.
    const float onceA = battle_test::Vitals(a).hp;
    ASSERT_TRUE(RunUntil([&] { return !burst->MIsArmed(); }, 1));
    EXPECT_EQ(battle_test::Vitals(a).hp, onceA);
    EXPECT_FALSE(fx->activeSelf()) << "back in the pool";
}

}  // namespace
