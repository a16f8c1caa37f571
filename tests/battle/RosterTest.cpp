/*
 * Drives the match roster without real fighters: plain objects are registered as player and
 * opponents, and deaths are played through the same two calls each time, credit and then removal.
 * A watcher turns the kill, survivor and end events into text lines, so the tests can compare
 * their order as well as their content. Ids are written out in full, which works because they
 * count from zero with the player registered first. The roster also keeps the player's placing,
 * fixed at death and cleared by a revival.
 */
#include "app/Boot.h"
#include "battle/RoleManager.h"
#include "frame/EventManager.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::EngineTest;

// Writes what the roster raises, in order.
struct Watcher : rt::Object {
    // Shared by all three handlers, which is what makes the order between different events
    // visible.
    std::vector<std::string> log;
    void Kill(EventArg a) {
        auto* o = a.As<KillEvent>();
        log.push_back("kill " + o->mKillRoleId + ">" + o->mKillOtherRoleId);
    }
    // Survivors come first, then the killer's count: "left 2 by player 2" is two fighters listed
    // and two kills by the player.
    void Number(EventArg a) {
        auto* o = a.As<SurvivorsEvent>();
        log.push_back("left " + std::to_string(o->mResidueRoleNumber) + (o->mIsMainRole ? " by player " : " ") +
                      std::to_string(o->mKillRoleNumber));
    }
    // The win flag is read while EndGame is being raised, so the line shows whether the roster had
    // set it by then.
    void End(EventArg) { log.push_back("EndGame win=" + std::to_string(RoleManager::Instance()->Match().isWin)); }
};

class RosterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CreateManagers(ManagerSet::Battle);
        // The reset comes before the watcher signs up, or it would take these handlers away too.
        // RunGame comes last, so that each test starts with a match under way.
        EventManager::ResetForTests();
        EventManager::GameEventOn(GameEventType::GameIn_SkillRole, &w, EventDele::Of<&Watcher::Kill>(&w));
        EventManager::GameEventOn(GameEventType::GameIn_SkillRoleNumber, &w, EventDele::Of<&Watcher::Number>(&w));
        EventManager::GameOn(GameStatType::EndGame, EventDele::Of<&Watcher::End>(&w));
        roster = RoleManager::Instance();
        EventManager::GameRun(GameStatType::RunGame);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The handlers point at w, which dies with the fixture, so the events are reset before the
        // next test.
        EventManager::ResetForTests();
    }
    // The player first, then n opponents, as the map registers them.
    void Spawn(int opponents) {
        auto* p = rt::CreateObject("player");
        // The id is known only once the record exists, so the player is registered first and then
        // named as the main one.
        roster->SetMMainRoleId(
            roster->SetBirthRoleIdAndData(p, 0, "我", RoleKingType::Kalto, "skin", "headIcon_0", true)->_id);
        for (int i = 0; i < opponents; ++i) {
            auto* o = rt::CreateObject("ai" + std::to_string(i));
            // Hero types repeat after five opponents; ids do not, so any number of them can be
            // spawned.
            roster->SetBirthRoleIdAndData(o, i % 5, "对手", static_cast<RoleKingType>(i % 5), "skin", "headIcon_1",
                                          false);
        }
    }
    // A fighter killed by another: credit first, then the removal, as fighters do.
    void Kill(const std::string& killer, const std::string& victim) {
        roster->SetRole_Kill_OtherRole(killer, victim);
        roster->BirthRoleIdAndDataDic_Remove(victim);
    }
    Watcher w;
    RoleManager* roster = nullptr;
};

// A living fighter has its start time set and -1 as its end time; the end is filled in when it is
// killed.
TEST_F(RosterTest, IdsCountFromZeroWithThePlayerFirst) {
    Spawn(5);
    for (int i = 0; i <= 5; ++i) {
        auto rec = roster->GetBirthRoleDataById("BRAX_ZSQ_" + std::to_string(i));
        ASSERT_NE(rec, nullptr) << i;
        EXPECT_EQ(rec->_isMainRole, i == 0);
        EXPECT_GT(rec->_startConvertTime, 0);
        EXPECT_EQ(rec->_endConvertTime, -1);
    }
    EXPECT_EQ(roster->GetMainRoleData()->_id, "BRAX_ZSQ_0");
    EXPECT_EQ(roster->MBirthRoleIdAndDataList().size(), 6u);
}

TEST_F(RosterTest, KillingTheLastOpponentWinsAfterTheKillNotice) {
    Spawn(2);
    Kill("BRAX_ZSQ_0", "BRAX_ZSQ_1");
    // Drops the first kill's lines, so the comparison below covers the deciding kill alone.
    w.log.clear();
    Kill("BRAX_ZSQ_0", "BRAX_ZSQ_2");
    // The first count is still 2 because the victim is credited before it is removed. The last
    // line's 2 is not a survivor but the kill count left from the notice before.
    EXPECT_EQ(w.log, (std::vector<std::string>{"kill BRAX_ZSQ_0>BRAX_ZSQ_2", "left 2 by player 2", "EndGame win=1",
                                               "left 1 2"}))
        << "the removal notice reuses the payload: only the survivors change";
    auto player = roster->GetMainRoleData();
    EXPECT_EQ(player->_roleSkillNumber, 2);
    EXPECT_EQ(player->_roleSkillId, (std::vector<std::string>{"BRAX_ZSQ_1", "BRAX_ZSQ_2"}));
    auto victim = roster->GetBirthRoleDataById("BRAX_ZSQ_2");
    EXPECT_EQ(victim->_beKill_id, "BRAX_ZSQ_0");
    EXPECT_GT(victim->_endConvertTime, 0);
}

// One fighter left normally means a win. Here the end has already been raised as a loss, so the
// removal must neither raise it again nor turn the flag.
TEST_F(RosterTest, ThePlayerDyingAmongTheLastTwoEndsTheMatchOnceAsALoss) {
    Spawn(1);
    // The player's own death raises the end as a loss first.
    RoleManager::Instance()->Match().isWin = false;
    EventManager::GameRun(GameStatType::EndGame);
    w.log.clear();
    Kill("BRAX_ZSQ_1", "BRAX_ZSQ_0");
    EXPECT_EQ(w.log, (std::vector<std::string>{"kill BRAX_ZSQ_1>BRAX_ZSQ_0", "left 2 1", "left 1 1"}))
        << "the count check finds the match already over";
    EXPECT_FALSE(RoleManager::Instance()->Match().isWin);
}

// Four fighters less one leaves three. Both end texts are counted because the line contains the
// flag, and neither may appear.
TEST_F(RosterTest, AnOpponentKillCreditsThatOpponentAndDoesNotEndABigMatch) {
    Spawn(3);
    Kill("BRAX_ZSQ_2", "BRAX_ZSQ_3");
    EXPECT_EQ(roster->GetBirthRoleDataById("BRAX_ZSQ_2")->_roleSkillNumber, 1);
    EXPECT_EQ(roster->GetMainRoleData()->_roleSkillNumber, 0);
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "EndGame win=0") +
                  std::count(w.log.begin(), w.log.end(), "EndGame win=1"),
              0);
    EXPECT_EQ(roster->MBirthRoleIdAndDataList().size(), 3u);
}

TEST_F(RosterTest, ARevivedPlayerCountsAmongTheSurvivorsAgain) {
    Spawn(3);
    rt::SceneObject* player = rt::FindObject("player");
    Kill("BRAX_ZSQ_1", "BRAX_ZSQ_0");
    EXPECT_FALSE(roster->BirthRoleIdAndDataDic_ContainsKey("BRAX_ZSQ_0"));
    w.log.clear();
    // The restart event is raised before the player is put back, as the roster's revival call is
    // made in a match that goes on.
    EventManager::GameRun(GameStatType::AfreshGame);
    roster->RoleAfreshGame("BRAX_ZSQ_0", player);
    EXPECT_TRUE(roster->BirthRoleIdAndDataDic_ContainsKey("BRAX_ZSQ_0"));
    // Three opponents and the player make 4 again; the 1 is the kill count of the opponent that
    // struck the player down.
    EXPECT_EQ(w.log.back(), "left 4 1");
}

TEST_F(RosterTest, ThePlacingIsTheStandingAtTheMomentThePlayerIsOut) {
    struct Case {
        const char* name;
        int opponents;
        int before;  // opponents killed before the player
        int after;   // opponents killed after the player, while the fail dialog counts down
        int placing;
    };
    // The placing is the number alive at the player's death, the player included: 5 fighters less
    // 2 leaves 3, so third. The one who dies afterwards does not improve it.
    const Case cases[] = {
        {"out with two opponents alive is third, however many die later", 4, 2, 1, 3},
        {"out first of five", 4, 0, 3, 5},
        {"out last but one: the match ends on the death", 1, 0, 0, 2},
        {"last one standing", 3, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ids below are built from numbers, so each case needs an empty roster whose count
        // starts at zero again.
        roster->ClearRoster();
        Spawn(c.opponents);
        EXPECT_EQ(roster->Match().placing, 0) << "a new match starts with no placing";
        int next = 1;
        for (int i = 0; i < c.before; ++i) Kill("BRAX_ZSQ_0", "BRAX_ZSQ_" + std::to_string(next++));
        // The last opponent does the killing while victims are taken from 1 upwards. A new row in
        // which the player dies must therefore keep before + after below opponents, or the killer
        // would be among the dead.
        if (c.placing > 1) Kill("BRAX_ZSQ_" + std::to_string(c.opponents), "BRAX_ZSQ_0");
        for (int i = 0; i < c.after; ++i) Kill("BRAX_ZSQ_" + std::to_string(c.opponents), "BRAX_ZSQ_" + std::to_string(next++));
        EXPECT_EQ(roster->Match().placing, c.placing);
        EXPECT_EQ(roster->PlayerPlacing(), c.placing);
        // A case may have ended the match, so it is set running again before the next one.
        EventManager::GameRun(GameStatType::RunGame);
    }
}

TEST_F(RosterTest, ARevivalClearsThePlacingAndTheNextDeathTakesItAgain) {
    Spawn(4);
    rt::SceneObject* player = rt::FindObject("player");
    Kill("BRAX_ZSQ_1", "BRAX_ZSQ_0");
    EXPECT_EQ(roster->PlayerPlacing(), 5);
    // The stored placing goes back to 0, and PlayerPlacing then counts the living: 4 opponents and
    // the player give 5. After one more opponent falls, the second death fixes it at 4.
    roster->RoleAfreshGame("BRAX_ZSQ_0", player);
    EXPECT_EQ(roster->Match().placing, 0);
    EXPECT_EQ(roster->PlayerPlacing(), 5) << "while in, the fighters alive";
    Kill("BRAX_ZSQ_0", "BRAX_ZSQ_2");
    Kill("BRAX_ZSQ_1", "BRAX_ZSQ_0");
    EXPECT_EQ(roster->PlayerPlacing(), 4);
}

TEST_F(RosterTest, UnknownIdsChangeNothing) {
    Spawn(1);
    w.log.clear();
    // The victim's record still notes the unknown killer; it is the notice that needs both
    // records.
    roster->SetRole_Kill_OtherRole("nobody", "BRAX_ZSQ_1");
    EXPECT_TRUE(w.log.empty()) << "no notice without both records";
    EXPECT_EQ(roster->GetBirthRoleDataById("BRAX_ZSQ_1")->_beKill_id, "nobody");
    // Totals for an unknown id are dropped, and the last check shows that no record was created
    // for it. For a known id they add up: 12.5 + 2.5 = 15 dealt, 3 + 1 = 4 taken.
    roster->SetRole_atk_output_beHit_damage("nobody", 5, 5);
    roster->SetRole_get_item("nobody", 1);
    roster->SetRole_atk_output_beHit_damage("BRAX_ZSQ_0", 12.5f, 3);
    roster->SetRole_atk_output_beHit_damage("BRAX_ZSQ_0", 2.5f, 1);
    roster->SetRole_get_item("BRAX_ZSQ_0", 2);
    auto p = roster->GetMainRoleData();
    EXPECT_FLOAT_EQ(p->_atk_output, 15.0f);
    EXPECT_FLOAT_EQ(p->_beHit_damage, 4.0f);
    EXPECT_EQ(p->_get_item, 2);
    EXPECT_EQ(roster->GetBirthRoleDataById("nobody"), nullptr);
}

}  // namespace
