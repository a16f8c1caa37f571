/*
 * Throws hits at fighters through Role_BeAtkFun and checks what follows: hit points, the roster's
 * records, raised events, the reaction state, the hit effect, death and revival. CombatTest adds a
 * listener to the battle world, so damage events and match ends can be compared with the fighter's
 * own numbers. A test spawns its fighters, overwrites their vitals with round numbers where it
 * needs them, and then hits. Time moves in two ways: OnUpdateFun steps one fighter by hand, 0.03 s
 * a call, while Frames runs the whole engine at 1/60 s a frame.
 */
#include "BattleFixture.h"

#include "battle/HitRules.h"
#include "battle/props/RolePropsBase.h"
#include "platform/core/Log.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using battle_test::BattleTest;

// Counts what the fighters raise.
struct Listener : rt::Object {
    // One entry for each raised hit, in order. The tests expect no entry for a hit that took
    // nothing, so an empty list means no damage was booked.
    std::vector<float> damage;
    int endGames = 0;
    void BeHit(EventArg a) { damage.push_back(a.As<DamageEvent>()->mRoleBeHit); }
    void End(EventArg) { ++endGames; }
};

class CombatTest : public BattleTest {
protected:
    // The base set-up resets the event manager and builds the battle world, so the two handlers
    // are added after it.
    void SetUp() override {
        BattleTest::SetUp();
        EventManager::GameEventOn(GameEventType::GameIn_PropsBeHit, &heard, EventDele::Of<&Listener::BeHit>(&heard));
        EventManager::GameOn(GameStatType::EndGame, EventDele::Of<&Listener::End>(&heard));
    }
    // A victim with round numbers: 1000 hit points, the given defence.
    RoleBase* Victim(float defend, glm::vec3 at = {0, 0, 3}) {
        RoleBase* v = Spawn(RoleKingType::Garrak, at, false);
        // Both values are set: damage comes off hp, while the cap on one release is measured from
        // hpMax, so 1000 here allows 500 a release.
        battle_test::Vitals(v).hp = battle_test::Vitals(v).hpMax = 1000;
        battle_test::Vitals(v).defend = defend;
        // At least a fifth of the attack gets past the defence: attack 100 against defence 95
        // leaves 20, not 5.
        battle_test::Vitals(v).atkFloor = 0.2f;
        return v;
    }
    // The handlers are bound to its address, so it is a member that lasts as long as the test.
    Listener heard;
};

// Each add multiplies the hit by (1 + add), so this row doubles it: attack 100 against defence 30
// leaves 70, which becomes 140.
const std::vector<float> kRank = {0, 0, 0, 1};
const glm::vec3 kAlongZ{0, 0, 1};

// The expected damage is the larger of attack - defence and attack * 0.2, times every (1 + add),
// halved by a shield and cut to a whole number. In the shield row 70 * 1.1 * 2 = 154 is halved to
// 77; summing the adds first would give 73.5. In the row with attack 1 the floor leaves 0.2,
// doubled to 0.4, which ends as 0.
TEST_F(CombatTest, DamageIsTheAttackPastDefenceWithItsFloorTimesTheAddsAndTheShield) {
    RoleBase* a = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    struct Case {
        const char* name;
        float atk, defend;
        std::vector<float> adds;
        bool shield;  // the victim holds the shield (half of every hit)
        float damage;
    };
    // The attacker is credited with what the victim lost, after its defence
    // and shield: the attack's output (200 for 100 with the rank) never counts.
    const Case cases[] = {
        {"defence 30, rank only", 100, 30, kRank, false, 140},
        {"defence past the floor: 20 % gets through", 100, 95, kRank, false, 40},
        {"level bonus and a shield", 100, 30, {0.1f, 0, 0, 1}, true, 77},
        {"floored to nothing: nothing booked", 1, 30, kRank, false, 0},
        {"no adds at all", 100, 30, {}, false, 70},
    };
    // Each row gets a new victim with 1000 hit points, but the attacker is shared and its output
    // keeps growing, hence the difference from outBefore.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoleBase* v = Victim(c.defend);
        if (c.shield) v->GetNewProp(PropsType::Defend);
        heard.damage.clear();
        const float outBefore = Record(a)->_atk_output;
        v->Role_BeAtkFun(a->MRoleID(), a->RoleKing(), RoleSkillType::Tevrin_skill_1, c.atk, c.adds, kAlongZ);
        EXPECT_FLOAT_EQ(battle_test::Vitals(v).hp, 1000 - c.damage);
        EXPECT_FLOAT_EQ(Record(v)->_beHit_damage, c.damage);
        EXPECT_FLOAT_EQ(Record(a)->_atk_output - outBefore, c.damage) << "dealt is what the victim lost";
        EXPECT_EQ(heard.damage, c.damage > 0 ? std::vector<float>{c.damage} : std::vector<float>{});
    }
}

TEST_F(CombatTest, IgnoredAndRefusedHitsChangeNothingAndBadValuesSayWhy) {
    RoleBase* a = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    RoleBase* v = Victim(30);
    RoleBase* dead = Victim(30, {3, 0, 0});
    // Just the flag is set. The state stays idle, so the idle check in the loop holds for this row
    // as well.
    battle_test::Identity(dead).isDead = true;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        RoleBase* victim;
        std::string attacker;
        float atk;
        std::vector<float> adds;
        int logLines;  // "攻击数值无效"
    };
    // The first three rows are refused silently, while a bad number logs one line. NaN needs rows
    // of its own because it compares false with every number, so a test such as atk <= 0 would let
    // it through.
    const Case cases[] = {
        {"a zero attack (a bump)", v, a->MRoleID(), 0, {}, 0},
        {"a self-hit", v, v->MRoleID(), 100, kRank, 0},
        {"a hit on the dead", dead, a->MRoleID(), 100, kRank, 0},
        {"a NaN attack", v, a->MRoleID(), nan, kRank, 1},
        {"a negative attack", v, a->MRoleID(), -100, kRank, 1},
        {"a NaN add", v, a->MRoleID(), 100, {0, nan, 0, 1}, 1},
        {"a negative add", v, a->MRoleID(), 100, {-0.5f, 0, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::LogCapture cap;
        c.victim->Role_BeAtkFun(c.attacker, RoleKingType::Kalto, RoleSkillType::Kalto_skill_2, c.atk, c.adds, kAlongZ);
        EXPECT_FLOAT_EQ(battle_test::Vitals(c.victim).hp, 1000);
        EXPECT_EQ(c.victim->MRoleType(), RoleStateType::idle);
        EXPECT_FLOAT_EQ(Record(a)->_atk_output, 0);
        // The self-hit row would book its output here, on the victim's own record.
        EXPECT_FLOAT_EQ(Record(v)->_atk_output, 0);
        EXPECT_EQ(cap.Count("攻击数值无效"), c.logLines);
    }
    EXPECT_TRUE(heard.damage.empty());

    // An attacker the roster does not know books nothing, and the victim is hurt all the same.
    rt::LogCapture cap;
    // The log line holds both figures: 100 doubled is the 200 put out, and 70 doubled is the 140
    // taken.
    v->Role_BeAtkFun("BRAX_ZSQ_99", RoleKingType::Kalto, RoleSkillType::behit, 100, kRank, kAlongZ);
    EXPECT_FLOAT_EQ(battle_test::Vitals(v).hp, 860);
    EXPECT_FLOAT_EQ(Record(v)->_beHit_damage, 140);
    EXPECT_TRUE(cap.Contains("角色BRAX_ZSQ_99--发动攻击-->角色" + v->MRoleID() + "，使用技能behit;攻击打出伤害:200，造成伤害140"));
}

TEST_F(CombatTest, EachKindOfHitReactsAsItsTableSays) {
    RoleBase* a = Spawn(RoleKingType::Kalto, {0, 0, -6}, true);
    struct Case {
        RoleSkillType kind;
        RoleStateType after;
        const char* fx;  // "" for none
    };
    // The attacker is Kalto in every row, even for other heroes' skills, so the reaction and the
    // effect are shown to follow the kind of hit and not the hero who deals it.
    const Case cases[] = {
        {RoleSkillType::behit, RoleStateType::beHit, ""},
        {RoleSkillType::behit_fly, RoleStateType::idle, ""},
        {RoleSkillType::Kalto_skill_1, RoleStateType::behit_fly, "Kalto_skill_behitFx"},
        {RoleSkillType::Kalto_skill_2, RoleStateType::beHit, "Kalto_skill_behitFx"},
        {RoleSkillType::Kalto_skill_3, RoleStateType::behit_fly, "Kalto_skill_behitFx"},
        {RoleSkillType::Tevrin_skill_1, RoleStateType::idle, "Tevrin_skill_behitFx"},
        {RoleSkillType::Tevrin_skill_2, RoleStateType::idle, "Tevrin_skill_behitFx"},
        {RoleSkillType::Tevrin_skill_3, RoleStateType::beHit, "Tevrin_skill_behitFx"},
        {RoleSkillType::Misola_skill_1, RoleStateType::idle, "Misola_skill_behitFx"},
        {RoleSkillType::Misola_skill_2, RoleStateType::beHit, "Misola_skill_behitFx"},
        {RoleSkillType::Misola_skill_3, RoleStateType::behit_fly, "Misola_skill_behitFx"},
        {RoleSkillType::Garrak_skill_1, RoleStateType::behit_fly, "Garrak_skill_behitFx"},
        {RoleSkillType::Garrak_skill_2, RoleStateType::beHit, "Garrak_skill_behitFx"},
        {RoleSkillType::Garrak_skill_3, RoleStateType::behit_fly, "Garrak_skill_behitFx"},
        {RoleSkillType::Ombrel_skill_1, RoleStateType::behit_fly, "Ombrel_skill_behitFx"},
        {RoleSkillType::Ombrel_skill_2, RoleStateType::beHit, "Ombrel_skill_behitFx"},
        {RoleSkillType::Ombrel_skill_3, RoleStateType::behit_fly, "Ombrel_skill_behitFx"},
    };
    PoolManager* pool = PoolManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.kind));
        RoleBase* v = Victim(30);
        // One frame lets the new fighter start before it is hit.
        Frames(1);
        v->Role_BeAtkFun(a->MRoleID(), a->RoleKing(), c.kind, 100, kRank, kAlongZ);
        EXPECT_EQ(v->MRoleType(), c.after);
        if (c.fx[0]) {
            rt::SceneObject* fx = rt::FindObject(c.fx);
            ASSERT_NE(fx, nullptr) << "the hit effect shows";
            const glm::vec3 above = v->transform().position() + glm::vec3(0, 1.5f, 0);
            EXPECT_TRUE(glm::all(glm::epsilonEqual(fx->transform().position(), above, 1e-4f)));
            Frames(31);  // 0.5 s later it is back in the pool
            EXPECT_EQ(rt::FindObject(c.fx), nullptr);
            // Gone from the scene and idle in the pool together show that the effect was handed
            // back, not destroyed.
            EXPECT_GE(pool->IdleCount(c.fx), 1u);
        }
        // A victim that is not idle or walking takes the damage and the effect, and keeps its state.
        v->MRoleType(RoleStateType::atk_2);
        // Read again because the first hit already took 140. Both hits come to 280, below the 500
        // one release may take, so the cap does not disturb the second check.
        const float hp = battle_test::Vitals(v).hp;
        v->Role_BeAtkFun(a->MRoleID(), a->RoleKing(), c.kind, 100, kRank, kAlongZ);
        EXPECT_EQ(v->MRoleType(), RoleStateType::atk_2);
        EXPECT_FLOAT_EQ(battle_test::Vitals(v).hp, hp - 140);
        rt::Destroy(&v->object());
        // The second hit shows an effect too. It must be back in the pool before the next row
        // looks one up, often by the same name.
        Frames(31);
    }
}

TEST_F(CombatTest, AStunSlidesAlongTheBlowFacingItAndDoesNotRestartWhileStunned) {
    RoleBase* a = Spawn(RoleKingType::Kalto, {0, 0, -6}, true);
    RoleBase* v = Victim(30, {0, 0, 0});
    // The fixture's own stun length, clear of a 30 ms step boundary (the shipped one is tuned).
    battle_test::Rows(v).role._beHitTime = 0.25f;
    v->Role_BeAtkFun(a->MRoleID(), a->RoleKing(), RoleSkillType::Kalto_skill_2, 100, kRank, kAlongZ);
    ASSERT_EQ(v->MRoleType(), RoleStateType::beHit);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(v->transform().forward(), -kAlongZ, 1e-4f))) << "faces the blow";
    // Two steps put the stun timer partway, so a restart by the second hit would show as a changed
    // value.
    v->OnUpdateFun();
    v->OnUpdateFun();
    const float timer = battle_test::HitMotion(v).stunTimer;
    // The same kind of hit, but from the side: a turned slide would point along x instead of z.
    v->Role_BeAtkFun(a->MRoleID(), a->RoleKing(), RoleSkillType::Kalto_skill_2, 100, kRank, glm::vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(battle_test::HitMotion(v).stunTimer, timer) << "the second stun does not restart the timer";
    EXPECT_EQ(v->MRoleMoveDir(), kAlongZ) << "nor turn the slide";
    EXPECT_FLOAT_EQ(battle_test::Vitals(v).hp, 1000 - 280) << "the damage still applies";
    EXPECT_GT(v->MCurRig()->velocity().z, 0.0f) << "sliding away from the blow";
    // Starts at 2 for the steps already taken. The bound of 100 ends the loop even if the stun
    // never does.
    int steps = 2;
    while (v->MRoleType() == RoleStateType::beHit && steps < 100) {
        v->OnUpdateFun();
        ++steps;
    }
    EXPECT_EQ(v->MRoleType(), RoleStateType::idle);
    // 0.25 / 0.03 is 8.33, so the stun ends on the ninth step. The small subtraction keeps a
    // quotient a hair above a whole number from counting one step too many.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(v->MRoleConfig()._beHitTime / 0.03f - 1e-4f)));
    EXPECT_FLOAT_EQ(v->MRoleMoveSpAdd(), v->RoleMoveSpAddDefend()) << "the slide speed is given back";
}

TEST_F(CombatTest, AKnockUpFliesLandsAndStandsUp) {
    RoleBase* a = Spawn(RoleKingType::Kalto, {0, 0, -6}, true);
    RoleBase* v = Victim(30, {0, 0, 0});
    v->Role_BeAtkFun(a->MRoleID(), a->RoleKing(), RoleSkillType::Garrak_skill_1, 100, kRank, kAlongZ);
    ASSERT_EQ(v->MRoleType(), RoleStateType::behit_fly);
    const glm::vec3 start = v->transform().position();
    for (int i = 0; i < 100 && v->MRoleType() == RoleStateType::behit_fly; ++i) v->OnUpdateFun();
    EXPECT_EQ(v->MRoleType(), RoleStateType::behit_idle);
    const glm::vec3 moved = v->transform().position() - start;
    EXPECT_GT(moved.z, 0.5f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    // This test runs the fighter's steps alone after the hit, without engine frames, so the hook
    // that ends lying on the ground is called by hand.
    v->behit_idleEndEvent();
    EXPECT_EQ(v->MRoleType(), RoleStateType::idle);
    EXPECT_FALSE(v->MRoleIsMove());
}

TEST_F(CombatTest, ThePlayerDyingAsOneOfTheLastTwoEndsTheMatchOnceAsALoss) {
    RoleBase* p = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    RoleBase* o = Spawn(RoleKingType::Tevrin, {0, 0, 3}, false);
    // The blow is worth 200 (100 doubled, no defence), twice what is left here.
    battle_test::Vitals(p).hp = 100;
    battle_test::Vitals(p).defend = 0;
    // Preset to the opposite result, so the false read below has to come from the player's death.
    RoleManager::Instance()->Match().isWin = true;
    p->Role_BeAtkFun(o->MRoleID(), o->RoleKing(), RoleSkillType::Tevrin_skill_3, 100, kRank, -kAlongZ);
    EXPECT_EQ(heard.endGames, 1);
    EXPECT_FALSE(RoleManager::Instance()->Match().isWin);
    EXPECT_TRUE(p->MRoleIsDie());
    EXPECT_EQ(p->MRoleType(), RoleStateType::die);
    EXPECT_FALSE(p->MCurColl()->enabled());
    EXPECT_EQ(Record(o)->_roleSkillNumber, 1);
    // A record stays readable by id after a death, although the id leaves the roster's dictionary
    // and the list shrinks to the one survivor.
    EXPECT_EQ(Record(p)->_beKill_id, o->MRoleID());
    EXPECT_FALSE(roster->BirthRoleIdAndDataDic_ContainsKey(p->MRoleID()));
    EXPECT_EQ(roster->MBirthRoleIdAndDataList().size(), 1u);
    // Later hits on the dead change nothing.
    p->Role_BeAtkFun(o->MRoleID(), o->RoleKing(), RoleSkillType::Tevrin_skill_3, 100, kRank, -kAlongZ);
    EXPECT_EQ(heard.endGames, 1);
    EXPECT_EQ(Record(o)->_roleSkillNumber, 1);
}

TEST_F(CombatTest, AKnockUpKillFliesTheRisingDeathFlightAndTheBodyGoesBackToThePool) {
    RoleBase* p = Spawn(RoleKingType::Kalto, {0, 0, -6}, true);
    // A third fighter keeps the match going after the kill.
    Spawn(RoleKingType::Misola, {6, 0, 0}, false);
    RoleBase* v = Victim(0, {0, 0, 0});
    battle_test::Vitals(v).hp = 50;
    // Kept apart from v, because the fighter component is gone from the body once the flight is
    // over and v must not be used after that.
    rt::SceneObject* body = &v->object();
    Frames(1);  // everyone has started
    v->Role_BeAtkFun(p->MRoleID(), p->RoleKing(), RoleSkillType::Kalto_skill_1, 100, kRank, kAlongZ);
    ASSERT_EQ(v->MRoleType(), RoleStateType::die) << "dies instead of flying up";
    EXPECT_EQ(heard.endGames, 0) << "two fighters are left";
    const glm::vec3 start = v->transform().position();
    // One step by hand isolates the slope of the flight: 0.3 up for each unit forward.
    v->OnUpdateFun();
    const glm::vec3 step = v->transform().position() - start;
    EXPECT_GT(step.z, 0.0f);
    EXPECT_NEAR(step.y, 0.3f * step.z, 1e-4f) << "rising as it flies";
    Frames(120);  // two seconds: the flight is over
    EXPECT_FALSE(body->activeSelf());
    EXPECT_EQ(body->GetComponent<RoleBase>(), nullptr);
}

// Killed while walking, or while sliding from a stun: the revival leaves nothing of either.
struct DeathCase {
    const char* name;
    bool walking;
    RoleSkillType before;  // a hit taken just before the killing one (behit: none)
};
class RevivalTest : public CombatTest, public testing::WithParamInterface<DeathCase> {};

TEST_P(RevivalTest, ARevivedPlayerStandsIdleAtItsSpawn) {
    const DeathCase& c = GetParam();
    RoleBase* p = Spawn(RoleKingType::Kalto, {2, 0, 1}, true);
    RoleBase* o = Spawn(RoleKingType::Tevrin, {2, 0, 6}, false);
    // With a third fighter alive the player's death leaves two, so the match does not end before
    // the revival.
    Spawn(RoleKingType::Misola, {8, 0, 8}, false);
    Frames(1);  // everyone has started: the spawn point is taken
    const glm::vec3 spawn = p->transform().position();
    if (c.walking) {
        // Touch, walking flag, direction and state together put the fighter in mid-walk. The
        // revival has to undo them, as the checks at the end of the test show.
        battle_test::Touch(p).isDown = true;
        battle_test::Motion(p).walking = true;
        p->MRoleMoveDir(glm::vec3(1, 0, 0));
        p->MRoleType(RoleStateType::move);
        Frames(10);
    }
    // Kalto_skill_2 stuns, so in that row the killing blow lands while the player is still
    // sliding.
    if (c.before != RoleSkillType::behit) p->Role_BeAtkFun(o->MRoleID(), o->RoleKing(), c.before, 100, kRank, kAlongZ);
    // Set after the earlier hit, so that hit's damage does not matter and the killing blow finds
    // 10 hit points in every row.
    battle_test::Vitals(p).hp = 10;
    battle_test::Vitals(p).defend = 0;
    p->Role_BeAtkFun(o->MRoleID(), o->RoleKing(), RoleSkillType::Tevrin_skill_3, 100, kRank, kAlongZ);
    ASSERT_TRUE(p->MRoleIsDie());
    Frames(60);  // the death flight is over
    EventManager::GameRun(GameStatType::AfreshGame);
    EXPECT_FALSE(p->MRoleIsDie());
    // A leftover walk or slide would carry the player away from its spawn during this time.
    Frames(108);  // 1.8 s with no touch
    const glm::vec3 off = p->transform().position() - spawn;
    EXPECT_LT(glm::length(glm::vec2(off.x, off.z)), 0.05f) << "stands where it spawned";
    EXPECT_EQ(p->MRoleType(), RoleStateType::idle);
    EXPECT_FALSE(p->MRoleIsMove());
    EXPECT_FALSE(battle_test::Touch(p).isDown);
    EXPECT_FLOAT_EQ(battle_test::Vitals(p).hp, battle_test::Vitals(p).hpMax);
}

// The row names become part of the test names, where gtest needs them unique and made of plain
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Deaths, RevivalTest,
                         testing::Values(DeathCase{"walking", true, RoleSkillType::behit},
                                         DeathCase{"stunned", false, RoleSkillType::Kalto_skill_2},
                                         DeathCase{"standing", false, RoleSkillType::behit}),
                         [](const testing::TestParamInfo<DeathCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// One release of a skill takes at most half a full-health fighter: a
// five-arrow volley at point-blank range (240 each) against 1000 hit points
// lands 500, whatever its arrows would add up to. The next release has its
// own half; another attacker's or another kind's hits are not counted in.
TEST_F(CombatTest, OneReleaseTakesAtMostHalfOfTheVictimsFullHitPoints) {
    struct Case {
        int damage, taken;
        float hpMax;
        int allowed;
    };
    // What is allowed is the rest of half the full hit points: with 480 taken, 500 - 480 = 20 of
    // the 240 get through. A maximum of 0 means no cap, and 300 stays under the 500.5 of the last
    // row.
    const Case rule[] = {{240, 0, 1000, 240}, {240, 480, 1000, 20}, {240, 500, 1000, 0},
                         {240, 0, 0, 240},    {0, 0, 1000, 0},      {300, 0, 1001, 300}};
    for (const auto& c : rule) {
        EXPECT_EQ(CapReleaseDamage(c.damage, c.taken, c.hpMax), c.allowed)
                << c.damage << " after " << c.taken << " of " << c.hpMax;
    }

    RoleBase* a = Spawn(RoleKingType::Tevrin, {0, 0, -2}, true);
    RoleBase* b = Spawn(RoleKingType::Misola, {2, 0, -2}, false);
    RoleBase* v = Victim(0, {0, 0, 0});
    // Zero adds multiply by one, so 240 against defence 0 lands as exactly 240.
    const std::vector<float> none = {0, 0, 0, 0};
    auto volley = [&](RoleBase* who, RoleSkillType kind, int arrows) {
        for (int i = 0; i < arrows; ++i) v->Role_BeAtkFun(who->MRoleID(), who->RoleKing(), kind, 240, none, kAlongZ);
    };
    volley(a, RoleSkillType::Tevrin_skill_3, 5);
    EXPECT_FLOAT_EQ(battle_test::Vitals(v).hp, 500) << "five arrows of one release";
    EXPECT_EQ(heard.damage, (std::vector<float>{240, 240, 20})) << "the arrows past the half do nothing";
    volley(b, RoleSkillType::Misola_skill_2, 1);
    EXPECT_FLOAT_EQ(battle_test::Vitals(v).hp, 260) << "another attacker's release is its own";
    // Index 2 goes with skill three. The half is measured from the full 1000 and not from what is
    // left: this release still takes 240 of the remaining 260.
    ++battle_test::Charge(a).releases[2];  // the next release of the same skill
    volley(a, RoleSkillType::Tevrin_skill_3, 1);
    EXPECT_FLOAT_EQ(battle_test::Vitals(v).hp, 20);
    // Props and bumps are no release: the knife ring is not capped here.
    v->Role_BeAtkFun(a->MRoleID(), a->RoleKing(), RoleSkillType::behit, 10, none, kAlongZ);
    EXPECT_FLOAT_EQ(battle_test::Vitals(v).hp, 10);
}

// No stun lock: a fighter that has just come out of a stun shrugs off new
// stuns for the reaction guard (taking their damage). Fed a stunning hit
// every step for four seconds, it is never kept reeling: every stun is
// followed by at least the guard's length free to act.
TEST_F(CombatTest, AStreamOfStunningHitsCannotKeepAFighterReeling) {
    RoleBase* a = Spawn(RoleKingType::Kalto, {0, 0, -6}, true);
    RoleBase* v = Victim(0, {0, 0, 0});
    // Enough to outlast 133 hits of 10, yet below 2^24, up to which a float holds whole numbers
    // exactly, so no hit is lost to rounding.
    battle_test::Vitals(v).hp = battle_test::Vitals(v).hpMax = 1e7f;
    const std::vector<float> none = {0, 0, 0, 0};
    // The guard in whole steps of 0.03 s, rounded down. The small addition keeps an exact multiple
    // from falling one step short.
    const int guardSteps = static_cast<int>(std::floor(kReactionGuard / 0.03f + 1e-3f));
    // shortestFree starts huge and would pass its check untouched, so the check for at least three
    // stuns is what gives it meaning.
    int stuns = 0, freeRun = 0, shortestFree = 1 << 30;
    bool wasStunned = false;
    // 133 steps of 0.03 s are 3.99 s. The hit comes first, then the state is read, then the
    // fighter steps, so a stun is seen on the step it begins.
    for (int step = 0; step < 133; ++step) {
        v->Role_BeAtkFun(a->MRoleID(), a->RoleKing(), RoleSkillType::behit, 10, none, kAlongZ);
        const bool stunned = v->MRoleType() == RoleStateType::beHit;
        if (stunned && !wasStunned) {
            ++stuns;
            // The free steps before the first stun are not a gap between two stuns, so they are
            // left out.
            if (stuns > 1) shortestFree = std::min(shortestFree, freeRun);
        }
        freeRun = stunned ? 0 : freeRun + 1;
        wasStunned = stunned;
        v->OnUpdateFun();
    }
    EXPECT_GE(stuns, 3) << "it is still stunned again once the guard is over";
    EXPECT_GE(shortestFree, guardSteps) << "free for the guard between two stuns";
    EXPECT_LT(battle_test::Vitals(v).hp, 1e7f - 133 * 10 + 1) << "every hit's damage applied";
}

}  // namespace
