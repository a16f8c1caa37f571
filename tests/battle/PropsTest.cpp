/*
 * Puts pickups on spawned fighters by name and checks what each prop does while it lasts and what
 * is left when it ends. SetNewProp starts a prop and ends the one before it, PropStay advances it
 * by one 30 ms step, and PropIsCanUse tells whether it still runs. Most tests step the prop
 * directly instead of running frames, so timing is exact. Hints and damage are collected from the
 * events the fighters raise.
 */
#include "BattleFixture.h"

#include "battle/props/RoleProps_FlyKnife.h"
#include "frame/SoundManager.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace {

using battle_test::BattleTest;

// Keeps the hint texts and damage amounts in the order they were raised, so a test can count them
// as well as read them.
struct Listener : rt::Object {
    std::vector<std::string> hints;
    std::vector<float> damage;
    void Hint(EventArg a) { hints.push_back(a.As<PickupHintEvent>()->mPropsDesc); }
    void BeHit(EventArg a) { damage.push_back(a.As<DamageEvent>()->mRoleBeHit); }
};

class PropsTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        EventManager::GameEventOn(GameEventType::GameIn_PropsTiShi, &heard, EventDele::Of<&Listener::Hint>(&heard));
        EventManager::GameEventOn(GameEventType::GameIn_PropsBeHit, &heard, EventDele::Of<&Listener::BeHit>(&heard));
    }
    // Runs the holder's prop for `seconds` of 30 ms steps.
    static void Hold(RoleBase* f, float seconds) {
        // The half rounds to the nearest whole step: 5 s is 166.7 steps and runs 167, 1 s is 33.3
        // and runs 33.
        for (int i = 0; i < static_cast<int>(seconds / 0.03f + 0.5f); ++i) f->PropStay();
    }
    Listener heard;
};

// Puts the whole weight on the last rank, so the damage of a hit does not depend on luck.
const std::vector<float> kRank = {0, 0, 0, 1};

TEST_F(PropsTest, EachKindStartsAndEndsWithItsEffect) {
    RoleBase* p = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    const PropsConfigData hp = *DataManager::Instance()->GetPropsConfigData(PropsType::Hp);

    // Healing stops at the maximum.
    battle_test::Vitals(p).hp = battle_test::Vitals(p).hpMax - hp._HpAdd / 2;
    // The fighter lacks only half of what the pickup heals, so an unclamped heal would end above
    // the maximum.
    p->SetNewProp({0, 0, 1}, "PropsPick_Hp_1");
    EXPECT_FLOAT_EQ(battle_test::Vitals(p).hp, battle_test::Vitals(p).hpMax);
    EXPECT_TRUE(p->PropIsCanUse());
    Hold(p, hp._time);
    EXPECT_FALSE(p->PropIsCanUse()) << "over after its time";

    // Speed: a second boost replaces the first.
    p->SetNewProp({0, 0, 1}, "PropsPick_SpAdd_3");
    EXPECT_FLOAT_EQ(p->MRoleMoveSpAdd(), 1.5f);
    p->SetNewProp({0, 0, 1}, "PropsPick_SpAdd_3");
    EXPECT_FLOAT_EQ(p->MRoleMoveSpAdd(), 1.5f) << "boosts never stack";
    // The state change into walking is a separate path that could write the speed factor, so the
    // boost is read again after it.
    p->MRoleType(RoleStateType::move);
    EXPECT_FLOAT_EQ(p->MRoleMoveSpAdd(), 1.5f) << "starting to walk keeps the boost";
    Hold(p, 5);
    EXPECT_FLOAT_EQ(p->MRoleMoveSpAdd(), 1.0f);
    EXPECT_FLOAT_EQ(p->RoleMoveSpAddDefend(), 1.0f);

    // Experience pays at the end, or at once when another pickup ends it early.
    p->SetNewProp({0, 0, 1}, "PropsPick_Exp_5");
    EXPECT_FLOAT_EQ(p->MRoleLevelExp(), 0);
    // Experience is still unpaid here; taking gold ends that prop early, which must pay its 60 in
    // full rather than drop it.
    p->SetNewProp({0, 0, 1}, "PropsPick_Gold_7");
    EXPECT_FLOAT_EQ(p->MRoleLevelExp(), 60);
    Hold(p, 1);
    EXPECT_FLOAT_EQ(p->MRoleLevelExp(), 60) << "gold pays no experience";
    p->SetNewProp({0, 0, 1}, "PropsPick_ExpBig_6");
    Hold(p, 1);
    // 60 + 240 = 300 experience arrives in one write and the level reads 1. The 60 left over is
    // what remains of 300 after taking out 80 three times.
    EXPECT_EQ(battle_test::Growth(p).level, 1) << "12 x 20 = 240 more: 300 of 80 is one level per write";
    EXPECT_FLOAT_EQ(p->MRoleLevelExp(), 60);
}

// Unshielded, the hit costs (100 - 30) x 2 = 140; the shield halves that to 70. So 1000 falls to
// 930 with it and, after gold has ended it, to 790.
TEST_F(PropsTest, TheShieldHalvesHitsUntilAnotherPickupEndsIt) {
    RoleBase* p = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    RoleBase* o = Spawn(RoleKingType::Tevrin, {0, 0, 4}, false);
    battle_test::Vitals(p).hp = battle_test::Vitals(p).hpMax = 1000;
    battle_test::Vitals(p).defend = 30;
    p->SetNewProp({0, 0, 1}, "PropsPick_Defend_2");
    rt::Transform* guard = p->MPropsPoint_Parent()->transform().Find("RoleProps_Defend_2");
    ASSERT_NE(guard, nullptr);
    // The slots are found through the scene tree, and the same guard is walked again after the
    // shield ends, when its slots must be empty.
    for (rt::Transform* slot : guard->children()) {
        if (slot->object().name() == "Props_Defend") continue;  // the bubble
        ASSERT_EQ(slot->childCount(), 1) << slot->object().name();
        EXPECT_EQ(slot->GetChild(0)->object().name(), "Props_FlyKnify");
    }
    p->Role_BeAtkFun(o->MRoleID(), o->RoleKing(), RoleSkillType::Tevrin_skill_1, 100, kRank, {0, 0, -1});
    EXPECT_FLOAT_EQ(battle_test::Vitals(p).hp, 930);
    p->SetNewProp({0, 0, 1}, "PropsPick_Gold_7");
    p->Role_BeAtkFun(o->MRoleID(), o->RoleKing(), RoleSkillType::Tevrin_skill_1, 100, kRank, {0, 0, -1});
    EXPECT_FLOAT_EQ(battle_test::Vitals(p).hp, 790) << "no shield any more";
    for (rt::Transform* slot : guard->children()) EXPECT_EQ(slot->childCount(), 0) << "guard knives back in the pool";
}

TEST_F(PropsTest, OnlyThePlayersPickupsShowAHintAndPlayButEveryPickupCounts) {
    // Clips are loaded first, so a missing "blood" player below means that nothing was played, not
    // that the sound was unavailable.
    ResourcesManager::Instance()->LoadClipsNow();
    RoleBase* p = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    RoleBase* o = Spawn(RoleKingType::Tevrin, {4, 0, 0}, false);
    o->SetNewProp({4, 0, 1}, "PropsPick_Defend_2");
    o->SetNewProp({4, 0, 1}, "PropsPick_Hp_1");
    EXPECT_TRUE(heard.hints.empty());
    EXPECT_EQ(SoundManager::Instance()->Player("blood"), nullptr) << "an opponent's pickup plays nothing";
    p->SetNewProp({0, 0, 1}, "PropsPick_Defend_2");
    EXPECT_EQ(heard.hints, std::vector<std::string>{"获得护盾，受到的伤害减半"});
    EXPECT_NE(SoundManager::Instance()->Player("blood"), nullptr);
    // Gold pays nothing, so its pickup claims no gain; it still counts as a pickup.
    p->SetNewProp({0, 0, 1}, "PropsPick_Gold_7");
    EXPECT_EQ(heard.hints.size(), 1u);
    EXPECT_EQ(Record(p)->_get_item, 2);
    p->SetNewProp({0, 0, 1}, "PropsPick_Hp_1");
    EXPECT_EQ(heard.hints.back(), "生命恢复+300");
    EXPECT_EQ(Record(p)->_get_item, 3);
    // The opponent's two silent pickups are in its record all the same: hint and sound depend on
    // who picks up, the count does not.
    EXPECT_EQ(Record(o)->_get_item, 2);
}

TEST_F(PropsTest, BadPickupsCannotCrashAMatch) {
    RoleBase* p = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    // The capture has to exist before the pickups, as their log lines are what the test looks for.
    rt::LogCapture cap;
    // The name has a kind, only an unknown one, so the pickup is counted although no prop starts;
    // the bare name further down is refused before the count.
    p->SetNewProp({0, 0, 1}, "PropsPick_Strange_9");
    EXPECT_TRUE(cap.Contains("道具配置不包含"));
    EXPECT_FALSE(p->PropIsCanUse()) << "a kind without a class or entry does nothing";
    EXPECT_EQ(Record(p)->_get_item, 1);
    p->SetNewProp({0, 0, 1}, "PropsPick");
    EXPECT_TRUE(cap.Contains("无法拾取"));
    EXPECT_EQ(Record(p)->_get_item, 1) << "a name without a kind cannot be taken";
    // Stepping a fighter without a running prop must do nothing, which is the state both bad names
    // leave behind.
    Hold(p, 1);
}

// Every knife reaches a fighter close to the holder, so the ring would strike
// it six times a turn (nine hits in a quarter second in play): one ring
// strikes one fighter no more often than its gap, and keeps striking at it.
TEST_F(PropsTest, KnivesTurnAndStrikeAFighterNoMoreOftenThanTheRingsGap) {
    RoleBase* p = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    RoleBase* near = Spawn(RoleKingType::Garrak, {0, 0, 2.5f}, false);
    RoleBase* far = Spawn(RoleKingType::Tevrin, {0, 0, 9}, false);
    // Far more hit points than two turns of strikes can take, so the target outlives the test and
    // each strike shows in full.
    battle_test::Vitals(near).hp = battle_test::Vitals(near).hpMax = 100000;
    battle_test::Vitals(near).defend = 0;
    p->SetNewProp({0, 0, 1}, "PropsPick_FlyKnife_4");
    auto* ring = dynamic_cast<RoleProps_FlyKnife*>(p->MRoleProps());
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->mAllFlyKnifeList.size(), 6u);
    const int stepsPerTurn = static_cast<int>(360 / ring->mFlyKnife_rotate);  // 12 degrees a step: 30
    // Two turns; the steps on which the near fighter was struck.
    std::vector<int> struckAt;
    // One step short of two turns: 59 steps of 12 degrees make 708, which reads as 348. Stopping
    // on the full turn would put the angle check on the jump between 360 and 0.
    for (int i = 0; i < 2 * stepsPerTurn - 1; ++i) {
        const std::size_t before = heard.damage.size();
        p->PropStay();
        if (heard.damage.size() > before) struckAt.push_back(i);
        EXPECT_LE(heard.damage.size(), before + 1) << "step " << i << ": one strike at a time";
    }
    // The small amount taken off keeps float error from adding a step: a quotient of 10.00001 must
    // count as 10, not 11.
    const int gapSteps = static_cast<int>(std::ceil(RoleProps_FlyKnife::kStrikeGap / 0.03f - 1e-3f));
    ASSERT_GE(struckAt.size(), 3u);
    EXPECT_EQ(struckAt.front(), 0) << "the first knife to reach it strikes at once";
    for (std::size_t k = 1; k < struckAt.size(); ++k) {
        // One step of play either way allows for the gap ending between two steps.
        EXPECT_GE(struckAt[k] - struckAt[k - 1], gapSteps - 1) << "strike " << k;
        EXPECT_LE(struckAt[k] - struckAt[k - 1], gapSteps + 1) << "strike " << k << ": the knives keep hurting";
    }
    for (float d : heard.damage) EXPECT_FLOAT_EQ(d, 60) << "30 attack, no defence, rank doubles";
    EXPECT_FLOAT_EQ(battle_test::Vitals(near).hp, 100000 - 60.0f * static_cast<float>(struckAt.size()));
    EXPECT_FLOAT_EQ(battle_test::Vitals(far).hp, battle_test::Vitals(far).hpMax) << "out of reach";
    // The holder's record is credited with the same total the target lost.
    EXPECT_FLOAT_EQ(Record(p)->_atk_output, 60.0f * static_cast<float>(struckAt.size()));
    EXPECT_NEAR(p->MPropsPoint_Parent()->transform().Find("RoleProps_FlyKnify_4")->localEulerAngles().y,
                12 * (stepsPerTurn - 1), 1e-2f);
    // The ring ends with its time and the knives go back.
    Hold(p, 8);
    EXPECT_FALSE(p->PropIsCanUse());
    // The ring is read after its prop is over, so the object must outlive the effect; only its
    // list of knives is emptied.
    EXPECT_TRUE(ring->mAllFlyKnifeList.empty());
}

}  // namespace
