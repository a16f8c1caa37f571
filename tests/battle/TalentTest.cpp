// The player's talents reach the fighter's statistics: owned talent themes at
// their stored levels from the account, applied when the fighter is set up.

#include "app/Boot.h"
#include "battle/FighterAccess.h"
#include "battle/RoleBase.h"
#include "data/DataManager.h"
#include "frame/EventManager.h"
#include "heroes/Heroes.h"
#include "net/NetAccount.h"
#include "platform/core/Paths.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

class TalentTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CreateManagers(ManagerSet::Battle);
        EventManager::ResetForTests();
        NetAccount::CurAccount().ResetForTests();
        RegisterHeroes();
        std::string text;
        ASSERT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
        auto doc = rt::ParseJsonObject(text);
        ASSERT_TRUE(doc && DataManager::Instance()->SetDataManager(*doc));
    }
    void TearDown() override {
        NetAccount::CurAccount().ResetForTests();
        EventManager::ResetForTests();
        EngineTest::TearDown();
    }
    RoleBase* Fighter(bool main) {
        rt::SceneObject* o = rt::CreateObject("hero");
        RoleBase* f = RoleBase::AddHero(*o, 0);
        battle_test::Identity(f).isMain = main;
        f->InitRoleTalent();
        f->SetRoleBase();
        return f;
    }
};

TEST_F(TalentTest, OwnedTalentsApplyTheirStoredLevelsCappedAtTheTop) {
    // Attack rows give 5, 10, 15, 20, 25 % (level_max 5); health rows 5 % per level.
    struct Case {
        const char* owned;
        const char* stored;
        bool main;
        float atk, hp;
    };
    const Case cases[] = {
        {"[1]", "{}", true, 0.0f, 0.0f},                                  // none owned
        {"[1,901]", "{}", true, 0.05f, 0.0f},                             // stored nothing: level 1
        {"[1,901]", R"({"TianFu_1":"2"})", true, 0.15f, 0.0f},            // stored 2: level 3
        {"[1,901]", R"({"TianFu_1":"9"})", true, 0.25f, 0.0f},            // past the top: the top row
        {"[1]", R"({"TianFu_1":"3"})", true, 0.0f, 0.0f},                 // a level without the talent
        {"[1,901,903]", R"({"TianFu_1":"1","TianFu_3":"1"})", false, 0.0f, 0.0f},  // opponents get none
        {"[1,903]", R"({"TianFu_3":"1"})", true, 0.0f, 0.10f},
    };
    for (const Case& c : cases) {
        NetAccount::CurAccount().CreateAccountData(
            std::string(R"({"code":"0","token":"T","table_version":"V","user":{"equip_themes":{"1":1},"get_themes":)") +
            c.owned + R"(},"user_client":)" + c.stored + "}");
        RoleBase* f = Fighter(c.main);
        const std::string what = std::string(c.owned) + " " + c.stored + (c.main ? " player" : " opponent");
        EXPECT_FLOAT_EQ(f->MRoleTalent(TalentType::Atk_Add), c.atk) << what;
        EXPECT_FLOAT_EQ(battle_test::Growth(f).talentAtkAdd, c.atk) << what;
        if (c.main) {
            // Talent attack is inside the skill's attack; health raises the maximum.
            EXPECT_FLOAT_EQ(f->MSkillConfig(0)._skill_atk,
                            f->MRoleConfig()._atk * (1 + c.atk) * f->MSkillConfig(0)._damage)
                << what;
            EXPECT_FLOAT_EQ(battle_test::Vitals(f).hp, f->MRoleConfig()._Hp * (1 + c.hp)) << what;
        }
        rt::Destroy(&f->object());
        Frames(1);
    }
}

}  // namespace
