// The roguelike choice on the battle page, played against the hero of a
// loaded match: a level-up offers three upgrades, and the one tapped (and only
// that one) changes the hero's statistic.

#include "battle/BattleFixture.h"
#include "data/DataManager.h"
#include "ui/UIGameInView.h"
#include "ui/UIViewTestSupport.h"

#include <any>
#include <map>

using ui_test::UIViewTest;

namespace {

// `hero` and `hud` are borrowed from the running match and the open page; the fixture only looks
// them up.
class RoguelikeChoice : public UIViewTest {
protected:
    // The order matters: the battle world and the map templates come first, then the map is
    // loaded, which spawns the hero, and the battle page opens last, once there is a hero to show.
    // Each ASSERT guards a pointer that the next steps use.
    void SetUp() override {
        UIViewTest::SetUp();
        battle_test::StartBattleWorld();
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(ResourcesManager::Instance()->LoadTemplateFolderNow("Prefabs"));  // the maps
        m = MakeManager({"UIGameInView"});
        Frames(1);
        MapManager::Instance()->StartLoadMapConfig();
        Frames(3);
        rt::SceneObject* heroObj = MapManager::Instance()->MMainRoleSp();
        ASSERT_TRUE(heroObj) << "the match's hero is spawned";
        hero = heroObj->GetComponent<RoleBase>();
        ASSERT_TRUE(hero);
        m->ShowViewUI(UIViewType::UIGameInView, nullptr);
        hud = dynamic_cast<UIGameInView*>(m->mCurView.Get());
        ASSERT_TRUE(hud);
        Frames(2);
    }
    // Experience enough for the next level.
    void LevelUp() { hero->MRoleLevelExp(battle_test::Growth(hero).expNeeded - battle_test::Growth(hero).exp); }

    UIManager* m = nullptr;
    RoleBase* hero = nullptr;
    UIGameInView* hud = nullptr;
};

// Reads the value the fight itself uses, not the total kept by MRoguelike, so the test sees that
// an upgrade takes effect and is not merely recorded. A type without a case reads 0.
float Read(const RoleBase& f, RoguelikeType t) {
    switch (t) {
        case RoguelikeType::Atk_Add: return battle_test::Growth(f).roguelikeAtkAdd;
        case RoguelikeType::MoveSp_Add: return battle_test::Speed(f).addRest;
        case RoguelikeType::HpMax_Add: return battle_test::Vitals(f).hpMax;
        case RoguelikeType::Hp_Recovery: return battle_test::Vitals(f).hp;
        case RoguelikeType::SkillPar_Sp: return battle_test::Charge(f).rateAdd;
        default: return 0.0f;
    }
}

const RoguelikeType kTypes[] = {RoguelikeType::Atk_Add, RoguelikeType::MoveSp_Add, RoguelikeType::HpMax_Add,
                                RoguelikeType::Hp_Recovery, RoguelikeType::SkillPar_Sp};

TEST_F(RoguelikeChoice, TheTappedUpgradeAloneChangesTheHerosStatistic) {
    std::map<RoguelikeType, int> chosen;
    // Nine rounds tap each of the three buttons three times, through round % 3.
    for (int round = 0; round < 9; ++round) {
        SCOPED_TRACE(round);
        battle_test::Vitals(hero).hp = battle_test::Vitals(hero).hpMax * 0.5f;  // room for a recovery to show
        LevelUp();
        Frames(1);
        ASSERT_TRUE(hud->mRoguelikeView->visible()) << "a level-up offers the choice";
        rt::ui::Widget* btn = hud->mRoguelikeBtn[round % 3].Get();
        // The button carries its upgrade as an int. The pointer form of any_cast gives null for
        // any other content, so the ASSERT reports it instead of an exception.
        const int* offered = std::any_cast<int>(&btn->data);
        ASSERT_TRUE(offered);
        const auto found = DataManager::Instance()->GetRoguelikeConfigData(static_cast<RoguelikeType>(*offered));
        ASSERT_TRUE(found);
        const RoguelikeConfigData rec = *found;
        const auto type = static_cast<RoguelikeType>(rec._type);
        std::map<RoguelikeType, float> stat, taken;
        // Taken after the level-up's frame and before the tap, so what the level-up has already
        // changed by then is not put down to the upgrade.
        for (RoguelikeType t : kTypes) {
            stat[t] = Read(*hero, t);
            taken[t] = hero->MRoguelike().GetRoguelikeType(t);
        }
        TapWidget(btn);
        Frames(40);  // the panel's close
        ASSERT_FALSE(hud->mRoguelikeView->visible());
        ++chosen[type];
        for (RoguelikeType t : kTypes) {
            SCOPED_TRACE(EnumName(t));
            if (t == type) {
                // Only the direction is checked here; the exact amount is checked on the recorded
                // total.
                EXPECT_GT(Read(*hero, t), stat[t]);
                // The config holds percent: a _numValue of 15 adds 0.15 to the total.
                EXPECT_FLOAT_EQ(hero->MRoguelike().GetRoguelikeType(t), taken[t] + rec._numValue / 100);
            } else if (t != RoguelikeType::HpMax_Add && t != RoguelikeType::Hp_Recovery) {
                // (a level-up's stage bonus moves the hit points whatever is chosen)
                EXPECT_FLOAT_EQ(Read(*hero, t), stat[t]);
                EXPECT_FLOAT_EQ(hero->MRoguelike().GetRoguelikeType(t), taken[t]);
            } else {
                // For hit points only the recorded total can show that the upgrade was not taken.
                EXPECT_FLOAT_EQ(hero->MRoguelike().GetRoguelikeType(t), taken[t]);
            }
        }
    }
    // The map's size is the number of different upgrades tapped, not of rounds.
    EXPECT_GE(chosen.size(), 3u) << "the draw offers different upgrades";
}

}  // namespace
