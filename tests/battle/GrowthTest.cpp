/*
 * Checks how fighters grow: experience and levels, the stage bonuses that come with them, talents
 * from the account and upgrades gained in the match. The plain GrowthRules cases test the
 * arithmetic alone; the GrowthTest cases spawn heroes and compare their statistics with the
 * expected growth. A Listener subscribed in SetUp records the events, so a case can check what was
 * announced as well as what changed. Amounts such as 80, 120 and 520 come from the stage table and
 * have to follow it if it changes.
 */
#include "BattleFixture.h"

#include "battle/GrowthRules.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using battle_test::BattleTest;

// Keeps one number from each event in order of arrival, so both the count and the last value can
// be checked. Each handler casts the argument to its own event type and so must be registered for
// that event alone.
struct Listener : rt::Object {
    std::vector<int> upgradeOffers;  // level of each GameIn_Roguelike
    std::vector<float> bars;         // mRoleLevelExp of each GameIn_LevelExp
    void Roguelike(EventArg a) { upgradeOffers.push_back(a.As<RoguelikeEvent>()->mRoguelike_level); }
    void LevelExp(EventArg a) { bars.push_back(a.As<LevelExpEvent>()->mRoleLevelExp); }
};

class GrowthTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The manager is given the address of heard, which holds for the whole test because heard
        // is a member of the fixture.
        EventManager::GameEventOn(GameEventType::GameIn_Roguelike, &heard, EventDele::Of<&Listener::Roguelike>(&heard));
        EventManager::GameEventOn(GameEventType::GameIn_LevelExp, &heard, EventDele::Of<&Listener::LevelExp>(&heard));
    }
    Listener heard;
};

TEST(GrowthRules, OneLevelPerGainCarryingTheRemainderAndTheMissingAmountKept) {
    struct Case {
        float held, gain, needed;
        bool levelUp;
        float after;
    };
    // 90 + 30 = 120 passes 100 and leaves 20. A gain of 250 still gives a single level and leaves
    // 50, not 150: whole multiples of the need are dropped. Reaching the need exactly counts as a
    // level, and a need of 0 never gives one but goes on collecting.
    const Case cases[] = {
        {90, 30, 100, true, 20}, {0, 250, 100, true, 50}, {0, 99, 100, false, 99},
        {40, 60, 100, true, 0},  {10, 0, 100, false, 10}, {500, 5, 0, false, 505},
    };
    for (const Case& c : cases) {
        const LevelExpStep s = AddLevelExp(c.held, c.gain, c.needed);
        EXPECT_EQ(s.levelUp, c.levelUp) << c.held << "+" << c.gain << "/" << c.needed;
        EXPECT_FLOAT_EQ(s.exp, c.after) << c.held << "+" << c.gain << "/" << c.needed;
    }
    // 200 of 500 are missing, so 600 - 200 = 400 are left. With nothing missing the fighter stays
    // full, even when the maximum falls to 450.
    EXPECT_FLOAT_EQ(KeepMissingHp(300, 500, 600), 400);
    EXPECT_FLOAT_EQ(KeepMissingHp(500, 500, 450), 450);
}

TEST(GrowthRules, AStoredTalentLevelReadsTheRowAboveItWithinTheTable) {
    struct Case {
        int stored, levelMax, row;
    };
    // The row is the stored level plus one, held between 1 and the table's top: 4 reads row 5, and
    // so does 5. The largest int is among the cases because adding one to it before limiting it
    // would overflow. An empty table still gives row 1.
    for (const Case c : {Case{0, 5, 1}, Case{1, 5, 2}, Case{4, 5, 5}, Case{5, 5, 5}, Case{99, 5, 5}, Case{-3, 5, 1},
                         Case{2147483647, 5, 5}, Case{0, 0, 1}}) {
        EXPECT_EQ(TalentRowLevel(c.stored, c.levelMax), c.row) << c.stored << " of " << c.levelMax;
    }
}

TEST_F(GrowthTest, ALevelUpAddsTheStageKeepsTheMissingHitPointsAndOffersAnUpgrade) {
    RoleBase* p = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    const float clone = battle_test::Vitals(p).hpBase;
    ASSERT_FLOAT_EQ(battle_test::Growth(p).expNeeded, 80) << "stage 1 of the shipped table";
    battle_test::Vitals(p).hp -= 300;
    p->MRoleLevelExp(50);
    EXPECT_EQ(battle_test::Growth(p).level, 0);
    // 50 + 40 = 90 passes the 80 needed and leaves 10, which is then held against stage 2's need
    // of 120.
    p->MRoleLevelExp(40);
    EXPECT_EQ(battle_test::Growth(p).level, 1);
    EXPECT_FLOAT_EQ(p->MRoleLevelExp(), 10);
    EXPECT_FLOAT_EQ(battle_test::Growth(p).expNeeded, 120) << "stage 2 is next";
    EXPECT_FLOAT_EQ(battle_test::Growth(p).levelAtkAdd, 0.05f);
    EXPECT_FLOAT_EQ(battle_test::Vitals(p).hpMax, clone * 1.06f);
    EXPECT_FLOAT_EQ(battle_test::Vitals(p).hpMax - battle_test::Vitals(p).hp, 300) << "the same amount is missing";
    EXPECT_EQ(heard.upgradeOffers, std::vector<int>{1});
    // One bar for each gain, with or without a level. The last one is measured against the new
    // need, 10 of 120, not the old 80.
    ASSERT_EQ(heard.bars.size(), 2u);
    EXPECT_FLOAT_EQ(heard.bars.back(), 10.0f / 120.0f);
    EXPECT_NE(rt::FindObject("Fx_roleUp"), nullptr);

    // An opponent takes a random upgrade at once instead.
    RoleBase* o = Spawn(RoleKingType::Tevrin, {4, 0, 0}, false);
    o->MRoleLevelExp(80);
    EXPECT_EQ(battle_test::Growth(o).level, 1);
    EXPECT_EQ(heard.upgradeOffers.size(), 1u);
    // The type is picked at random, so the sum over all five is checked: one upgrade of 10 % gives
    // 0.1 whichever it was.
    float total = 0;
    for (int t = 1; t <= 5; ++t) total += o->MRoguelike().GetRoguelikeType(static_cast<RoguelikeType>(t));
    EXPECT_FLOAT_EQ(total, 0.1f);
}

TEST_F(GrowthTest, AnOpponentKeepsTheMissionsHitPointScaleThroughItsLevels) {
    const float scale = roster->MPlayerLevelConfig().hp_scale;
    // With a scale of 1 the scaled and unscaled points would be equal and the case would prove
    // nothing.
    ASSERT_NE(scale, 1.0f) << "the fixture's account has a scaled mission";
    RoleBase* o = Spawn(RoleKingType::Tevrin, {4, 0, 0}, false);
    // A reference, so it follows the fighter's values through the levels below.
    const auto& v = battle_test::Vitals(*o);
    EXPECT_FLOAT_EQ(v.hpMax, scale * v.hpBase * (1 + v.hpTalent));
    // Each level's stage (and a hit-point upgrade it may take) grows the scaled points;
    // a level never falls back to the unscaled row.
    const float stageHpAdd[] = {0.06f, 0.12f, 0.18f};
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        const float before = v.hpMax;
        // Gives exactly what is needed, so each pass makes one level and carries nothing over.
        o->MRoleLevelExp(battle_test::Growth(o).expNeeded);
        ASSERT_EQ(battle_test::Growth(o).level, level);
        // A stage's addition replaces the one before: level 2 is x 1.12, not x 1.06 x 1.12. hpBase
        // and hpTalent are read anew each time, because a random upgrade may have changed the
        // terms.
        EXPECT_FLOAT_EQ(v.hpMax, scale * v.hpBase * (1 + v.hpTalent) * (1 + stageHpAdd[level - 1]));
        EXPECT_GT(v.hpMax, before);
    }
}

TEST_F(GrowthTest, ALevelPastTheTableUsesTheTopStage) {
    RoleBase* p = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
    // The need is written along with the level, because the next gain is measured against
    // expNeeded as it stands.
    battle_test::Growth(p).level = 12;
    battle_test::Growth(p).expNeeded = 520;
    rt::LogCapture cap;
    p->MRoleLevelExp(600);
    // The level itself goes on counting past the table, while the bonus and the need stay at the
    // top stage: 600 - 520 leaves 80.
    EXPECT_EQ(battle_test::Growth(p).level, 13);
    EXPECT_FLOAT_EQ(battle_test::Growth(p).levelAtkAdd, 0.6f);
    EXPECT_FLOAT_EQ(battle_test::Growth(p).expNeeded, 520);
    EXPECT_FLOAT_EQ(p->MRoleLevelExp(), 80);
}

TEST_F(GrowthTest, TalentsComeFromOwnedItemsAndTheirStoredLevels) {
    struct Case {
        const char* name;
        const char* answer;  // account section the login would bring
        float hpTalent;
    };
    // Owning 903 is what makes the talent count: the first case has a stored level without it and
    // gets nothing. Each row adds 0.05, so a stored 2 reads row 3 for 0.15, and a stored 9 is held
    // at row 5 for 0.25.
    const Case cases[] = {
        {"not owned", R"({"user":{"equip_themes":{},"get_themes":[1]},"user_client":{"TianFu_3":"3"}})", 0},
        {"owned, never upgraded: row 1", R"({"user":{"equip_themes":{},"get_themes":[1,903]},"user_client":{}})", 0.05f},
        {"stored 2: row 3", R"({"user":{"equip_themes":{},"get_themes":[903]},"user_client":{"TianFu_3":"2"}})", 0.15f},
        {"stored past the top: row 5", R"({"user":{"equip_themes":{},"get_themes":[903]},"user_client":{"TianFu_3":"9"}})", 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty account, so that nothing of the previous case remains under the new
        // answer. This has to happen before Spawn, since the talents are checked on the fighter as
        // spawned.
        NetAccount::CurAccount().CurAccountData = AccountData();
        ASSERT_TRUE(NetAccount::CurAccount().CurAccountData.UpdateAccountData(c.answer));
        RoleBase* p = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
        EXPECT_FLOAT_EQ(p->MRoleTalent(TalentType::HpMax_Add), c.hpTalent);
        EXPECT_FLOAT_EQ(battle_test::Vitals(p).hpMax, p->MRoleConfig()._Hp * (1 + c.hpTalent));
        RoleBase* o = Spawn(RoleKingType::Kalto, {3, 0, 0}, false);
        EXPECT_TRUE(o->MRoleTalents().empty()) << "opponents have no talents";
    }
}

TEST_F(GrowthTest, EachUpgradeChangesItsStatistic) {
    struct Case {
        RoguelikeType type;
        const char* stat;
        // The lambdas below capture nothing and so convert to this plain function pointer, which
        // lets each row bring its own reader.
        float (*read)(const RoleBase&);
        float change;  // from one upgrade of 10 % on the fighter below
    };
    // A fighter with round numbers: 1000 of 1000 hit points (hero 1000), 500 after the hit.
    const Case cases[] = {
        {RoguelikeType::Atk_Add, "attack add", [](const RoleBase& f) { return battle_test::Growth(f).roguelikeAtkAdd; }, 0.1f},
        {RoguelikeType::MoveSp_Add, "resting speed", [](const RoleBase& f) { return battle_test::Speed(f).addRest; }, 0.1f},
        {RoguelikeType::HpMax_Add, "maximum", [](const RoleBase& f) { return battle_test::Vitals(f).hpMax; }, 100},
        {RoguelikeType::Hp_Recovery, "hit points", [](const RoleBase& f) { return battle_test::Vitals(f).hp; }, 100},
        {RoguelikeType::SkillPar_Sp, "charge speed", [](const RoleBase& f) { return battle_test::Charge(f).rateAdd; },
         0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stat);
        RoleBase* f = Spawn(RoleKingType::Kalto, {0, 0, 0}, true);
        // The hero's row, the base and the maximum are all set to 1000, so that 10 % is 100
        // whichever of them an upgrade works from.
        battle_test::Rows(f).role._Hp = battle_test::Vitals(f).hpBase = battle_test::Vitals(f).hpMax = 1000;
        // Half health leaves room for the recovery: 500 + 100 is not cut off by the maximum.
        battle_test::Vitals(f).hp = 500;
        const float before = c.read(*f);
        f->AddNewRoguelike(c.type);
        EXPECT_NEAR(c.read(*f) - before, c.change, 1e-4f);
        EXPECT_FLOAT_EQ(f->MRoguelike().GetRoguelikeType(c.type), 0.1f);
        if (c.type == RoguelikeType::HpMax_Add) {
            EXPECT_FLOAT_EQ(battle_test::Vitals(f).hp, 600) << "the new points come with the maximum";
        }
        if (c.type == RoguelikeType::MoveSp_Add) {
            // The upgrade was stored in the resting value; entering the walk has to take it over
            // as 1 + 0.1.
            f->MRoleType(RoleStateType::move);
            EXPECT_FLOAT_EQ(f->MRoleMoveSpAdd(), 1.1f) << "walking starts at the raised speed";
        }
        // The dead take no upgrades.
        battle_test::Identity(f).isDead = true;
        // Read again after the first upgrade. A second one on the dead must leave both the
        // statistic and the stored total alone, at 0.1 and not 0.2.
        const float dead = c.read(*f);
        f->AddNewRoguelike(c.type);
        EXPECT_FLOAT_EQ(c.read(*f), dead);
        EXPECT_FLOAT_EQ(f->MRoguelike().GetRoguelikeType(c.type), 0.1f);
    }
}

}  // namespace
