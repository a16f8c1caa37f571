// The lobby: the profile strip and rank badge from the account, the currency
// raise, the timed box slots, the tabs, and the start button's game start.

#include "battle/RoleManager.h"
#include "lobby/LobbyTestSupport.h"
#include "platform/ui/Controller.h"
#include "platform/ui/List.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Widgets.h"
#include "ui/MatchStart.h"
#include "ui/UIMainView.h"
#include "ui/UIManager.h"

using lobby_test::LobbyTest;
using lobby_test::kNow;

namespace {

// A missing panel or child comes back as a marker string with the child's name, so a comparison
// fails readably instead of dereferencing null.
std::string Text(rt::ui::Panel* p, const char* child) {
    rt::ui::Widget* w = p ? p->GetChild(child) : nullptr;
    return w ? w->text() : "<missing " + std::string(child) + ">";
}

// Gives -1 when the panel or the controller is missing, a value that no check against page 0 or
// higher can mistake for a real page.
int Page(rt::ui::Panel* p, const char* controller) {
    rt::ui::Controller* c = p ? p->GetController(controller) : nullptr;
    return c ? c->selectedIndex() : -1;
}

rt::ui::Panel* Slot(UIMainView* v, int i) { return dynamic_cast<rt::ui::Panel*>(v->mBoxSlotList->GetItem(i)); }

TEST_F(LobbyTest, LobbyShowsTheLoginAnswer) {
    // Level records: 100 experience for level 1; level 7 is the second tier's
    // second record; past the table the last record's badge and a full bar.
    struct Case {
        int level, exp;
        const char* bar;
        int rankPage;
    };
    const Case cases[] = {{1, 50, "50%", 1}, {1, 0, "0%", 1}, {5, 0, "0%", 5}, {7, 0, "0%", 2}, {999, 10, "100%", -1}};
    DataManager* dm = DataManager::Instance();
    for (const Case& c : cases) {
        Account(R"("money":1234,"diamond":56,"level":)" + std::to_string(c.level) + R"(,"exp":)" + std::to_string(c.exp) +
                    R"(,"equip_themes":{"1":3,"1002":302},"get_themes":[1,3,301,302])",
                R"(,"user_base":{"nickname":"小明","avatar":"headIcon_3"})");
        manager = nullptr;
        auto* v = OpenPage<UIMainView>(UIViewType::UIMainView);
        ASSERT_NE(v, nullptr);
        rt::ui::Panel* top = v->mMainTopBox.Get();
        EXPECT_EQ(Text(top, "RoleName"), "小明");
        EXPECT_EQ(top->GetChild("RoleIcon")->icon(), "ui://skin/headIcon_3");
        EXPECT_EQ(Text(top, "RoleLevel"), "lv." + std::to_string(c.level));
        EXPECT_EQ(Text(top, "RoleBarText"), c.bar) << "level " << c.level;
        EXPECT_EQ(Text(top, "RoleJinBi"), "1234");
        EXPECT_EQ(Text(top, "RoleZuanShi"), "56");
        auto row = c.rankPage > 0 ? dm->GetPlayerLevelConfig(c.level) : dm->GetPlayerLevelConfigLast();
        ASSERT_TRUE(row);
        EXPECT_EQ(Page(v->mMainRight.Get(), "c_state_level"), c.rankPage > 0 ? c.rankPage : UIMainView::RankPage(row->id))
            << "level " << c.level;
        EXPECT_EQ(Text(v->mMainRight.Get(), "IconName"), row->rank_name);
        // The hero in use is Misola (3); her skill icons and her equipped skin's name.
        EXPECT_EQ(v->mMainCenter_1->GetChild("SkillIcon_2")->icon(), "ui://skin/Misola_skin01_skill_2");
        EXPECT_EQ(Text(v->MUIPlane(), "RoleSkinName"), "米索拉 · 紫晶魔导");
        EXPECT_EQ(Page(v->mMainBottom_2.Get(), "btn_state"), 1) << "home tab selected";
    }
}

TEST_F(LobbyTest, AnUnknownOrMissingEquippedSkinFallsBackToTheHerosFirstSkin) {
    for (const char* equip : {R"({"1":2})", R"({"1":2,"1001":999})", R"({"1":2,"1001":101})"}) {
        Account(std::string(R"("equip_themes":)") + equip + R"(,"get_themes":[1,2])");
        manager = nullptr;
        rt::LogCapture cap;
        auto* v = OpenPage<UIMainView>(UIViewType::UIMainView);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(Text(v->MUIPlane(), "RoleSkinName"), "泰文 · 林间游侠") << equip;
        EXPECT_EQ(cap.Count("英雄未装备可用皮肤"), 1) << equip;
    }
}

// The result page and the rank reward dialog share one rule for a level reward waiting.
TEST_F(LobbyTest, ALevelRewardIsDueWhileTheRewardedLevelIsBelowTheLevel) {
    const std::pair<const char*, bool> cases[] = {
        {R"("level":3,"level_rewarded":1)", true},
        {R"("level":3,"level_rewarded":3)", false},
        {R"("level":1)", false},                     // nothing paid yet, nothing reached
        {R"("level":2)", true},
        {R"("level":2,"level_rewarded":5)", false},  // ahead of the level: nothing to pay
    };
    for (const auto& [user, due] : cases) {
        Account(std::string(user) + R"(,"equip_themes":{"1":1},"get_themes":[1])");
        EXPECT_EQ(lobby::LevelRewardDue(), due) << user;
    }
}

TEST_F(LobbyTest, CurrenciesFollowTheAccountRaise) {
    Account(R"("money":10,"diamond":1,"equip_themes":{"1":1},"get_themes":[1])");
    auto* v = OpenPage<UIMainView>(UIViewType::UIMainView);
    ASSERT_NE(v, nullptr);
    // No frame is stepped between this update and the checks, so the open view has to change its
    // labels during the call itself.
    NetAccount::CurAccount().CurAccountData.UpdateAccountData(R"({"code":"0","user":{"money":777,"diamond":42,"equip_themes":{"1":1},"get_themes":[1]}})");
    EXPECT_EQ(Text(v->mMainTopBox.Get(), "RoleJinBi"), "777");
    EXPECT_EQ(Text(v->mMainTopBox.Get(), "RoleZuanShi"), "42");
}

TEST_F(LobbyTest, BoxSlotsShowFourEntriesWithCountdownsAndEmptySlots) {
    // Box 1 opens after 600 s. Six boxes show the first four; one box leaves three empty.
    const std::string t = std::to_string(kNow);
    const std::string ready = std::to_string(kNow - 600), oneLeft = std::to_string(kNow - 599);
    Account(R"("equip_themes":{"1":1},"get_themes":[1],"box":[[1,)" + ready + "],[1," + oneLeft + "],[2," + t +
            "],[3," + t + "],[4," + t + "],[1," + t + "]]");
    auto* v = OpenPage<UIMainView>(UIViewType::UIMainView);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->mBoxSlotEntries.size(), 4u);
    EXPECT_EQ(Page(Slot(v, 0), "C_state"), 0) << "open_time just passed: ready at once";
    EXPECT_TRUE(Slot(v, 0)->GetTransition("ItemIconAni")->playing());
    EXPECT_EQ(Page(Slot(v, 1), "C_state"), 1);
    EXPECT_EQ(Text(Slot(v, 1), "ItemTime"), "00:00:01");
    EXPECT_EQ(Text(Slot(v, 2), "ItemTime"), "00:30:00");
    EXPECT_EQ(Slot(v, 3)->GetChild("ItemIcon")->icon(), "ui://skin/BoxIcon_3");
    Frames(70);
    EXPECT_EQ(Page(Slot(v, 1), "C_state"), 0) << "ready after its last second";
    EXPECT_EQ(Page(Slot(v, 2), "C_state"), 1);

    Account(R"("equip_themes":{"1":1},"get_themes":[1],"box":[[2,)" + t + "]]");
    manager = nullptr;
    v = OpenPage<UIMainView>(UIViewType::UIMainView);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Page(Slot(v, 0), "C_state"), 1);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(Page(Slot(v, i), "C_state"), 2) << "slot " << i;
}

TEST_F(LobbyTest, AReRenderedSlotStopsTheCountdownOfWhatItShowedBefore) {
    const std::string t = std::to_string(kNow);
    // Started 598 s ago, this box has 2 s left, short enough for its countdown to run out during
    // the frames stepped below.
    Account(R"("equip_themes":{"1":1},"get_themes":[1],"box":[[1,)" + std::to_string(kNow - 598) + "]]");
    auto* v = OpenPage<UIMainView>(UIViewType::UIMainView);
    ASSERT_NE(v, nullptr);
    // An answer replaces the box list (the account is rebuilt section by
    // section): the slot now holds a fresh box 4 (two hours).
    NetAccount::CurAccount().CurAccountData.UpdateAccountData(R"({"code":"0","user":{"equip_themes":{"1":1},"get_themes":[1],"box":[[4,)" + t + "]]}}");
    // Long enough for about 3 s of countdown: the old box would have become ready after 2 s, while
    // the new one goes from 7200 s to 7197 s, which is 01:59:57.
    Frames(200);
    EXPECT_EQ(Page(Slot(v, 0), "C_state"), 1) << "the old countdown must not mark the new box ready";
    EXPECT_EQ(Text(Slot(v, 0), "ItemTime"), "01:59:57");
}

TEST_F(LobbyTest, TabsAndMenuButtonsGoWhereTheySay) {
    Account(R"("equip_themes":{"1":1},"get_themes":[1])");
    auto* v = OpenPage<UIMainView>(UIViewType::UIMainView);
    ASSERT_NE(v, nullptr);
    // Tapping the tab of the page already shown must leave that page in place and only raise a
    // toast.
    TapWidget(v->mMainBottom_2->GetChild("shouYeBtn"));
    Frames(1);
    EXPECT_EQ(PageName(), "UIMainView");
    EXPECT_EQ(LastToast(), "已在当前页");
    TapWidget(v->mMainTopBox->GetChild("UserDataBtn"));
    Frames(1);
    // The profile opens as a pop-up, so it is looked up in mPopDic and not as the current page.
    EXPECT_TRUE(manager->mPopDic.count(UIViewType::UIUserDataView));
    manager->ClosePopView(UIViewType::UIUserDataView);
    struct Case {
        const char* tab;
        const char* page;
    };
    for (const Case& c : {Case{"pifuBtn", "UIShopView"}, Case{"tianfuBtn", "UITalentView"}, Case{"shangDianBtn", "UIMallView"}}) {
        // The tap in the previous pass left the lobby, so the view is opened and fetched again
        // before its widgets are used.
        v = OpenPage<UIMainView>(UIViewType::UIMainView);
        ASSERT_NE(v, nullptr);
        TapWidget(v->mMainBottom_2->GetChild(c.tab));
        Frames(1);
        EXPECT_EQ(PageName(), c.page) << c.tab;
    }
}

TEST_F(LobbyTest, TheBackgroundScrollsAtTheRemoteSpeedsAndWraps) {
    // MainBgSp carries both speeds in one string, split at the semicolon: 2 for the first layer
    // and 0.5 for the second.
    Account(R"("equip_themes":{"1":1},"get_themes":[1])", R"(,"app_setting":{"MainBgSp":"2;0.5"})");
    auto* v = OpenPage<UIMainView>(UIViewType::UIMainView);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->MB_BG_1List.size(), 4u);
    ASSERT_EQ(v->MB_BG_2List.size(), 2u);
    EXPECT_FLOAT_EQ(v->MB_BG_1Sp, 2.0f);
    EXPECT_FLOAT_EQ(v->MB_BG_2Sp, 0.5f);
    rt::ui::Widget* first = v->MB_BG_1List[0].Get();
    // One step of 2 takes -2444 to -2446, just past the limit of -2445, so the piece wraps to 814
    // within a single frame.
    first->setY(-2444.0f);
    float y2 = v->MB_BG_2List[0]->y();
    Frames(1);
    EXPECT_FLOAT_EQ(first->y(), -2446.0f + 3260.0f) << "below -2445 it moves down by 3260";
    EXPECT_FLOAT_EQ(v->MB_BG_2List[0]->y(), y2 - 0.5f);
}

#ifdef ARENA_TEST_WITH_SERVER
using lobby_test::LobbyServerTest;

TEST_F(LobbyServerTest, TheStartButtonStartsOneGameOnTheBackendAndOpensTheMatch) {
    ASSERT_TRUE(StartAndLogIn());
    auto* v = OpenPage<UIMainView>(UIViewType::UIMainView);
    ASSERT_NE(v, nullptr);
    rt::ui::Widget* start = v->mMainCenter_2->GetChild("GameStartBtn");
    ASSERT_NE(start, nullptr);
    // Both presses at the button's place: the bundled backend may answer
    // within the first tap's frames, and then the lobby (and the button) is gone.
    const rt::Rect r = start->GlobalRect();
    const float s = rt::ui::Stage::Get().contentScale();
    const float x = (r.x + r.w * 0.5f) * s, y = (r.y + r.h * 0.5f) * s;
    Tap(x, y);
    Tap(x, y);  // a second press while the first start is on its way
    // The match view once it is registered; until then the set-up it would do.
    auto matchOpened = [&] { return log.Count("打开页面-->>>UIMatchView") + log.Count("开始游戏-->>>布置对局"); };
    ASSERT_TRUE(RunUntil([&] { return matchOpened() > 0; }));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(RoleManager::Instance()->Match().playId.empty()) << "the play id of the game start is kept";
    EXPECT_EQ(matchOpened(), 1);
}

// With the backend gone, the lobby's buttons that call it at once say so in
// the same words the shop uses (the wheel and sign-in open on the account's
// own state and toast at their draw and sign presses).
TEST_F(LobbyServerTest, OfflineEveryBackendButtonToastsTheSameWay) {
    ASSERT_TRUE(StartAndLogIn());
    auto* v = OpenPage<UIMainView>(UIViewType::UIMainView);
    ASSERT_NE(v, nullptr);
    server.Stop();
    const struct {
        const char* button;
        void (UIMainView::*press)();
    } buttons[] = {
        {"start", &UIMainView::StartMatch},
        {"ranking", &UIMainView::OpenLeaderboard},
    };
    for (const auto& b : buttons) {
        if (auto* toasts = dynamic_cast<UIPopUpAdView*>(manager->mUIPopUpAdView.Get())) {
            toasts->mAllText.clear();  // the queue keeps one of each text: start from none
            toasts->mShowStr.clear();
        }
        (v->*b.press)();
        ASSERT_TRUE(Settle()) << b.button;
        EXPECT_EQ(LastToast(), "网络异常,请重试") << b.button;
    }
    EXPECT_FALSE(MatchStart::Busy()) << "a failed start leaves the button usable";
}
#endif

}  // namespace
