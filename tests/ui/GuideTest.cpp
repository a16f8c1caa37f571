// The guided first match: due once per account, skipped or played through it
// is remembered, a mark that cannot be read never holds anyone up, the
// settings replay it; its steps follow what the hero does; and the charging
// cue beside the player's bar names the skill a release fires.

#include "UIViewTestSupport.h"

#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "frame/DisplayEvents.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"
#include "ui/Guide.h"
#include "ui/UIGameInView.h"
#include "ui/UIGuideView.h"
#include "ui/UIUserDataView.h"

#include <gtest/gtest.h>

namespace {

using ui_test::UIViewTest;

class GuideTest : public UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        ui_test::LoadShippedConfig();
        guide::Disarm();
        MakeGameManager();
        m = MakeManager({"UILoadView", "UIGameInView", "UIGuideView", "UIPauseView", "UIPopUpAdView", "UIUserDataView"});
        Frames(1);
        Login(7);
        RoleManager* rm = RoleManager::Instance();
        main = rm->SetBirthRoleIdAndData(rt::CreateObject("p"), 0, "我", RoleKingType::Tevrin, "skin", "headIcon_0", true)
                   ->_id;
        rm->SetMMainRoleId(main);
    }
    static void Login(int user) {
        NetAccount::CurAccount().CreateAccountData(
            R"({"code":"0","message":"","day_first":"1","token":"T","table_version":"V1","city_deny":"false",)"
            R"("t":"1700000000","app_setting":{"GameEndTime":"2","FailCountDown":"5"},"user":{"user_id":)" +
            std::to_string(user) + R"(,"equip_themes":{"1":1},"get_themes":[1]}})");
    }
    void TearDown() override {
        guide::Disarm();
        UIViewTest::TearDown();
    }
    // The battle page opening, as a match from the lobby opens it.
    void OpenMatch() {
        m->ShowViewUI(UIViewType::UIGameInView, nullptr);
        Frames(2);
    }
    UIGuideView* Guide() {
        auto it = m->mPopDic.find(UIViewType::UIGuideView);
        return it == m->mPopDic.end() ? nullptr : dynamic_cast<UIGuideView*>(it->second.Get());
    }
    void Touch(bool down, glm::vec3 dir) {
        TouchEvent r;
        r.mRoleID = main;
        r.mIsMainRole = true;
        r.mIsTouch = down;
        r.mVect = dir;
        EventManager::Raise(r);
    }
    void Charge(float c) {
        ChargeBarEvent r;
        r.mRoleID = main;
        r.mIsMainRole = true;
        r.mChargeBar = c;
        EventManager::Raise(r);
    }
    std::string GuideText() {
        UIGuideView* g = Guide();
        rt::ui::Widget* t = g ? g->MUIPlane()->GetChild("GuideCard.text") : nullptr;
        return t ? t->text() : "<none>";
    }

    UIManager* m = nullptr;
    std::string main;
};

TEST_F(GuideTest, TheFirstMatchFromTheLobbyPlaysItOnceAndASkipIsRemembered) {
    ASSERT_TRUE(guide::Due());
    guide::ArmIfDue();
    OpenMatch();
    UIGuideView* g = Guide();
    ASSERT_NE(g, nullptr) << "the lobby armed it: the match opens with the guide";
    EXPECT_EQ(g->MStep(), UIGuideView::Step::Walk);
    EXPECT_EQ(GuideText(), "按住屏幕并拖动：英雄朝手指的方向走");

    TapWidget(g->MUIPlane()->GetChild("GuideCard.SkipBtn"));
    Frames(1);
    EXPECT_EQ(Guide(), nullptr) << "skipped: closed";
    EXPECT_EQ(rt::KeyValueStore::Default().GetString(guide::DoneKey()), "1");
    EXPECT_EQ(guide::DoneKey(), "guide.done.7") << "kept for this account";
    EXPECT_FALSE(guide::Due());

    // The next match from the lobby plays without it; so does one nobody armed.
    guide::ArmIfDue();
    OpenMatch();
    EXPECT_EQ(Guide(), nullptr);
    // Another account on this device has not seen it.
    Login(8);
    EXPECT_TRUE(guide::Due());
}

TEST_F(GuideTest, AMarkThatCannotBeReadNeverHoldsTheMatchUp) {
    rt::KeyValueStore::Default().SetString(guide::DoneKey(), "\x01garbage");
    rt::LogCapture cap;
    EXPECT_FALSE(guide::Due());
    EXPECT_FALSE(guide::Due());
    EXPECT_EQ(cap.Count("新手引导记录无法读取"), 1) << "said once";
    guide::ArmIfDue();
    OpenMatch();
    EXPECT_EQ(Guide(), nullptr) << "the match plays on without it";
    EXPECT_NE(m->mCurView.Get(), nullptr);
}

TEST_F(GuideTest, TheSettingsReplayItAtTheNextMatchOnly) {
    guide::MarkDone();
    m->OpenPopView(UIViewType::UIUserDataView);
    Frames(30);
    auto* profile = dynamic_cast<UIUserDataView*>(m->mCurPop.Get());
    ASSERT_NE(profile, nullptr);
    rt::ui::Widget* replay = profile->MUIPlane()->GetChild("Center.guideBtn");
    ASSERT_NE(replay, nullptr);
    TapWidget(replay);
    Frames(1);
    EXPECT_TRUE(guide::Due());
    m->ClosePopView(UIViewType::UIUserDataView);

    guide::ArmIfDue();
    OpenMatch();
    ASSERT_NE(Guide(), nullptr);
    Guide()->Finish();
    Frames(1);
    EXPECT_FALSE(guide::Due()) << "played again once, then done";
}

TEST_F(GuideTest, StepsFollowWhatTheHeroDoes) {
    guide::ArmIfDue();
    OpenMatch();
    UIGuideView* g = Guide();
    ASSERT_NE(g, nullptr);
    // Touching without dragging is not walking; dragging for a second is.
    for (int i = 0; i < 90; ++i) {
        Touch(true, glm::vec3(0.0f));
        Frames(1);
    }
    EXPECT_EQ(g->MStep(), UIGuideView::Step::Walk);
    // The walk charged as well: letting go of that does not pass the charge step.
    Charge(1.5f);
    for (int i = 0; i < 70; ++i) {
        Touch(true, glm::vec3(0.0f, 1.0f, 0.0f));
        Frames(1);
    }
    ASSERT_EQ(g->MStep(), UIGuideView::Step::Charge);
    Charge(1.6f);
    Charge(0.0f);
    EXPECT_EQ(g->MStep(), UIGuideView::Step::Charge) << "a press from before the step";
    auto* level2 = g->MUIPlane()->GetChild("GuideCard.level_2");
    ASSERT_NE(level2, nullptr);
    EXPECT_TRUE(level2->visible());
    EXPECT_EQ(g->MUIPlane()->GetChild("GuideCard.level_2.caption")->text(), "2级");
    // A release below the first level fires nothing: still charging.
    Charge(0.6f);
    EXPECT_EQ(GuideText(), "按住不放来蓄力：蓄满一、二、三级，分别释放下面三个技能");
    Charge(0.0f);
    EXPECT_EQ(g->MStep(), UIGuideView::Step::Charge);
    // Charging lights the levels reached and says what letting go does.
    Charge(2.3f);
    EXPECT_FLOAT_EQ(level2->alpha(), 1.0f);
    EXPECT_LT(g->MUIPlane()->GetChild("GuideCard.level_3")->alpha(), 1.0f);
    EXPECT_EQ(GuideText(), "松开手指：释放当前等级的技能");
    Charge(0.0f);
    EXPECT_EQ(g->MStep(), UIGuideView::Step::Upgrade);
    EXPECT_FALSE(level2->visible());

    // The upgrade cards open and a pick closes them.
    auto* hud = dynamic_cast<UIGameInView*>(m->mCurView.Get());
    ASSERT_NE(hud, nullptr);
    hud->mRoguelikeView->setVisible(true);
    Frames(2);
    EXPECT_EQ(g->MStep(), UIGuideView::Step::Upgrade);
    hud->mRoguelikeView->setVisible(false);
    Frames(2);
    EXPECT_EQ(g->MStep(), UIGuideView::Step::Fight);
    EXPECT_EQ(GuideText(), "开始战斗！击败所有对手");
    // The last word goes by itself, and the guide is done.
    Frames(static_cast<int>(UIGuideView::kFightSeconds * 60) + 10);
    EXPECT_EQ(Guide(), nullptr);
    EXPECT_FALSE(guide::Due());
}

TEST_F(GuideTest, TheEndOfTheMatchClosesItAndLeavingTheMatchKeepsItForTheNext) {
    guide::ArmIfDue();
    OpenMatch();
    ASSERT_NE(Guide(), nullptr);
    EventManager::GameRun(GameStatType::EndGame);
    Frames(1);
    EXPECT_EQ(Guide(), nullptr);
    EXPECT_FALSE(guide::Due()) << "the match was played with it";

    // Home from the pause dialog in the middle of the guide: it leaves with
    // the battle page, and the next match plays it again.
    guide::AskReplay();
    guide::ArmIfDue();
    OpenMatch();
    ASSERT_NE(Guide(), nullptr);
    m->ShowViewUI(UIViewType::UILoadView, nullptr);
    Frames(2);
    EXPECT_EQ(Guide(), nullptr);
    EXPECT_TRUE(guide::Due());
}

TEST_F(GuideTest, TheChargingCueShowsTheSkillAReleaseFiresNow) {
    OpenMatch();  // a normal match: no guide
    ASSERT_EQ(Guide(), nullptr);
    auto* hud = dynamic_cast<UIGameInView*>(m->mCurView.Get());
    ASSERT_NE(hud, nullptr);
    FighterBarEvent bar;
    bar.mRoleID = main;
    bar.mIsMainRole = true;
    EventManager::Raise(bar);
    rt::ui::Widget* cue = hud->mMainRoleBar->GetChild("ChargeCue");
    ASSERT_NE(cue, nullptr);
    struct Case {
        float charge;
        bool shown;
        std::string icon, level;
        float alpha;
    };
    const std::string skill = "ui://skin/Tevrin_skin01_skill_";
    const Case cases[] = {
        {0.0f, false, "", "", 0},
        {0.5f, true, skill + "1", "", 0.45f},  // below the first level: nothing fires yet
        {1.0f, true, skill + "1", "1", 1},
        {2.5f, true, skill + "2", "2", 1},
        {3.0f, true, skill + "3", "3", 1},
        {0.0f, false, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charge);
        Charge(c.charge);
        EXPECT_EQ(cue->visible(), c.shown);
        if (!c.shown) continue;
        auto* panel = dynamic_cast<rt::ui::Panel*>(cue);
        EXPECT_EQ(panel->GetChild("icon")->icon(), c.icon);
        EXPECT_EQ(panel->GetChild("level")->text(), c.level);
        EXPECT_FLOAT_EQ(cue->alpha(), c.alpha);
    }
}

}  // namespace
