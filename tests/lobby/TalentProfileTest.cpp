// Talents (states, prices, unlock and level-up through the backend) and the
// profile dialogs (switches kept in the client store, avatar, nickname rules).

#include "frame/SoundManager.h"
#include "lobby/LobbyTestSupport.h"
#include "platform/ui/Controller.h"
#include "platform/ui/List.h"
#include "platform/ui/Widgets.h"
#include "ui/UITalentView.h"
#include "ui/UIUserDataView.h"
#include "ui/UIUserHeadView.h"
#include "ui/UIUserNickView.h"

using lobby_test::LobbyTest;

namespace {

// Checks the talent page and the profile dialogs by calling their button handlers and reading
// widgets, toasts and the snapshot. The offline tests feed a snapshot through Account or call the
// nickname rule directly; the server tests send real calls and wait in Settle before looking.
// Talents live in two places that must agree: ownership as a theme id such as 901, and the level
// as a client store entry such as TianFu_1. Page gives -1 for a missing panel or controller, so a
// lookup that fails shows up as a mismatch.
int Page(rt::ui::Panel* p, const char* controller) {
    rt::ui::Controller* c = p ? p->GetController(controller) : nullptr;
    return c ? c->selectedIndex() : -1;
}

// A missing child gives a marker text, which keeps it distinct from a child whose text is empty.
std::string Text(rt::ui::Panel* p, const char* child) {
    rt::ui::Widget* w = p ? p->GetChild(child) : nullptr;
    return w ? w->text() : "<missing>";
}

// Rows follow the talent order, so row 0 is talent 1 with theme id 901. A row that is not a panel
// gives null, which Page and Text tolerate.
rt::ui::Panel* Talent(UITalentView* v, int i) { return dynamic_cast<rt::ui::Panel*>(v->mTalentList->GetItem(i)); }

TEST_F(LobbyTest, TalentItemsShowLockedUpgradableAndMaximumStates) {
    // Talent 1 (attack) owned, nothing stored: level 1, next row 2 costs 2000 coins
    // and adds 5; talent 2 owned at stored 4: level 5 = level_max; talent 4 locked,
    // unlocked with diamonds (its record's price type 3).
    Account(R"("equip_themes":{"1":1},"get_themes":[1,901,902])", R"(,"user_client":{"TianFu_2":"4"})");
    auto* v = OpenPage<UITalentView>(UIViewType::UITalentView);
    ASSERT_NE(v, nullptr);
    // Fatal on a wrong size, because rows 0, 1 and 3 are used below and some are dereferenced
    // directly.
    ASSERT_EQ(v->AllTalentList.size(), 5u);
    // c_state is 0 for locked, 1 for upgradable and 2 for the maximum. c_state_1 follows the
    // price: 2 for coins, 3 for diamonds, 0 for none.
    rt::ui::Panel* t1 = Talent(v, 0);
    EXPECT_EQ(Page(t1, "c_state"), 1);
    EXPECT_EQ(Page(t1, "c_state_1"), 2);
    // The stored number counts upgrades, so the shown level is one higher: nothing stored shows 1,
    // and a stored 4 shows 5.
    EXPECT_EQ(Text(t1, "shuxinText"), "当前等级:1");
    EXPECT_EQ(Text(t1, "shuxinAddText"), "(+5)");
    EXPECT_EQ(Text(t1, "NumberText"), "2000");
    EXPECT_EQ(Text(t1, "iconText"), "攻击强化");
    rt::ui::Panel* t2 = Talent(v, 1);
    EXPECT_EQ(Page(t2, "c_state"), 2);
    EXPECT_EQ(Page(t2, "c_state_1"), 0) << "no price at the maximum";
    EXPECT_EQ(Text(t2, "shuxinText"), "当前等级:5");
    EXPECT_FALSE(t2->GetChild("shuxinAddText")->visibleSelf());
    rt::ui::Panel* t4 = Talent(v, 3);
    EXPECT_EQ(Page(t4, "c_state"), 0);
    EXPECT_EQ(Page(t4, "c_state_1"), 3);
    EXPECT_EQ(t4->GetChild("NumberIcon")->icon(), "ui://skin/ThemeIcon_zunshi");
    EXPECT_EQ(Text(t4, "NumberText"), "30");
    EXPECT_FALSE(t4->GetChild("shuxinText")->visibleSelf());
}

TEST_F(LobbyTest, NicknameRulesRefuseBeforeSending) {
    struct Case {
        const char* text;
        const char* refusal;
        const char* sent;
    };
    // The limit counts characters and not bytes: the accepted name of 12 characters takes 36 bytes
    // in UTF-8. Trimming comes before the other rules, so blanks alone count as empty and padding
    // cannot hide the name in use.
    const Case cases[] = {
        {"", "昵称不能为空", ""},
        {"   ", "昵称不能为空", ""},
        {"\xE3\x80\x80 \xE3\x80\x80", "昵称不能为空", ""},       // ideographic spaces only
        {"一二三四五六七八九十一二", "", "一二三四五六七八九十一二"},  // 12: the limit
        {"一二三四五六七八九十一二三", "昵称最多12个字", ""},
        {"  小明  ", "昵称正在使用中", ""},                       // the name in use, once trimmed
        {" 小红 ", "", "小红"},
    };
    for (const Case& c : cases) {
        std::string sent;
        EXPECT_EQ(UIUserNickView::NickRefusal(c.text, "小明", sent), c.refusal) << "[" << c.text << "]";
        // The name to send is only checked for accepted input; after a refusal its content carries
        // no promise.
        if (!*c.refusal) {
            EXPECT_EQ(sent, c.sent);
        }
    }
}

TEST_F(LobbyTest, AvatarPickerMarksTheChoiceAndAnUnknownAvatarMarksNone) {
    Account(R"("equip_themes":{"1":1},"get_themes":[1])", R"(,"user_base":{"avatar":"headIcon_2"})");
    auto* v = OpenPop<UIUserHeadView>(UIViewType::UIUserHeadView);
    ASSERT_NE(v, nullptr);
    // Collects every marked row instead of testing one, so a leftover second mark would fail too.
    // It captures v by reference and therefore follows the dialog opened again further down.
    auto marked = [&] {
        std::vector<int> on;
        for (int i = 0; i < v->mList->numItems(); ++i) {
            auto* item = dynamic_cast<rt::ui::Panel*>(v->mList->GetItem(i));
            if (item && Page(item, "c_state") == 1) on.push_back(i);
        }
        return on;
    };
    EXPECT_EQ(marked(), std::vector<int>{2});
    // Takes the row index, which is also the number in the avatar name: row 5 gives headIcon_5.
    // Only the choice in the dialog moves; the snapshot still holds headIcon_2.
    v->List_BtnFun(5);
    EXPECT_EQ(v->HeadStr, "headIcon_5");
    EXPECT_EQ(marked(), std::vector<int>{5});
    EXPECT_EQ(v->mCenter->GetChild("icon")->icon(), "ui://skin/headIcon_2") << "the big icon shows the avatar in use";
    // Closed first so that the dialog is opened anew for the next snapshot.
    manager->ClosePopView(UIViewType::UIUserHeadView);

    Account(R"("equip_themes":{"1":1},"get_themes":[1])", R"(,"user_base":{"avatar":"headIcon_99"})");
    v = OpenPop<UIUserHeadView>(UIViewType::UIUserHeadView);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(marked().empty());
}

#ifdef ARENA_TEST_WITH_SERVER
using lobby_test::LobbyServerTest;

TEST_F(LobbyServerTest, TalentsUnlockAndLevelUpThroughTheBackendUpToTheirCap) {
    // The budget runs 5000 - 1000 for the unlock - 2000 for the first upgrade = 2000, which is too
    // little for the 4000 of the next one.
    settings.startMoney = 5000;
    ASSERT_TRUE(StartAndLogIn());
    auto* v = OpenPage<UITalentView>(UIViewType::UITalentView);
    ASSERT_NE(v, nullptr);
    v->TalentList_JieSuoBtnFun(901);  // 1000 coins
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Snapshot().HasThemeById(901));
    EXPECT_EQ(Page(Talent(v, 0), "c_state"), 1);
    // A talent at level 1 pays the price in the row of the level it is going to, hence row 2.
    v->TalentList_ShengJiBtnFun(901);  // row 2: 2000 coins
    ASSERT_TRUE(Settle());
    // The first upgrade stores 1 and not 2, and the page then shows level 2.
    EXPECT_EQ(Snapshot().GetUser_Client("TianFu_1"), "1");
    EXPECT_EQ(Snapshot().GetUser(Account_UserType::money), "2000");
    EXPECT_EQ(Text(Talent(v, 0), "shuxinText"), "当前等级:2");
    EXPECT_EQ(Text(v->mTalentTop.Get(), "RoleJinBi"), "2000");
    v->TalentList_ShengJiBtnFun(901);  // row 3: 4000 coins, the account has 2000
    ASSERT_TRUE(Settle());
    EXPECT_EQ(LastToast(), "金币不足");
    EXPECT_EQ(Snapshot().GetUser_Client("TianFu_1"), "1") << "nothing changed";
    EXPECT_FALSE(v->mRequestPending);
}

TEST_F(LobbyServerTest, SwitchesAreStoredInTheClientStoreAndReadBackAfterARestart) {
    ASSERT_TRUE(StartAndLogIn());
    SoundManager* sound = SoundManager::Instance();
    // The sound manager gets a lookup function and not the snapshot itself, so it reads the
    // switches by the same keys the dialog writes.
    sound->SetSound([](const std::string& k) { return Snapshot().GetUser_Client(k); });
    ASSERT_EQ(sound->MmusicIsUse(), 1) << "a new account has every switch on";
    auto* v = OpenPop<UIUserDataView>(UIViewType::UIUserDataView);
    ASSERT_NE(v, nullptr);
    // The stored value is inverted: "1" means switched off. One press on music stores "1", while
    // two presses on shake store "1" and then "0", so the two calls must arrive in order for shake
    // to end up on.
    v->musicBtnFun();
    v->shakeBtnFun();
    v->shakeBtnFun();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Snapshot().GetUser_Client("musicIsUse"), "1");
    EXPECT_EQ(Snapshot().GetUser_Client("shakeIsUse"), "0");
    EXPECT_EQ(Page(dynamic_cast<rt::ui::Panel*>(v->mCenter->GetChild("musicBtn")), "c_state"), 0);

    // A restart: a fresh snapshot from a new login of the same device.
    NetAccount::CurAccount().ResetForTests();
    NetAccount::CurAccount().InitLoginParams();
    // The first login left the same success line in the log, which would end the wait below at
    // once.
    log.Clear();
    NetManager::Instance()->LoginNumber = 1;
    NetManager::Instance()->LoadNimb("");
    ASSERT_TRUE(RunUntil([&] { return log.Contains("登陆成功JSON"); }));
    ASSERT_TRUE(Settle());
    // The sound manager is a singleton and outlives the simulated restart, so its field is
    // overwritten by hand before the stored values are loaded again.
    sound->musicIsUse = 1;
    sound->SetSound([](const std::string& k) { return Snapshot().GetUser_Client(k); });
    EXPECT_EQ(sound->MmusicIsUse(), 0);
    EXPECT_EQ(sound->MshakeIsUse(), 1);
}

TEST_F(LobbyServerTest, NicknameChangesGoThroughTheBackendAndItsRefusalsAreShown) {
    ASSERT_TRUE(StartAndLogIn());
    auto* v = OpenPop<UIUserNickView>(UIViewType::UIUserNickView);
    ASSERT_NE(v, nullptr);
    auto* input = dynamic_cast<rt::ui::TextInput*>(v->mCenter->GetChild("InputText"));
    ASSERT_NE(input, nullptr);
    // The hex escape ends at 01 because the next byte is no hex digit. With its three characters
    // the text is well under the limit of 12.
    input->setText("名字\x01坏");  // passes our checks; the backend refuses control characters
    v->BtnFun();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(LastToast(), "昵称含有不能使用的字符");
    EXPECT_TRUE(manager->mPopDic.count(UIViewType::UIUserNickView)) << "open for another try";
    // The input pointer is still valid only because the refusal left the dialog open.
    input->setText("新名字");
    v->BtnFun();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(LastToast(), "更换昵称成功");
    EXPECT_EQ(Snapshot().GetUser_Base_NickName(), "新名字");
    // Success closes the dialog, so neither v nor input is touched after this point.
    EXPECT_FALSE(manager->mPopDic.count(UIViewType::UIUserNickView));
}
#endif

}  // namespace
