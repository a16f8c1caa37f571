// The language button of the profile view: every open view changes its texts
// at once, the choice is remembered, and the other way round brings the
// Chinese texts back as they were.

#include "frame/TextManager.h"
#include "lobby/LobbyTestSupport.h"
#include "platform/core/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "ui/LobbyPieces.h"
#include "ui/UIMainView.h"
#include "ui/UIUserDataView.h"

using lobby_test::LobbyTest;

namespace {

// Walks down from root one child name at a time. A name that is not found, or a step into a widget
// that is not a Panel, makes w null; the cast of null stays null, so the rest of the path falls
// through to "<missing>". A wrong path thus shows up as a text mismatch instead of a crash.
std::string TextAt(rt::ui::Widget* root, std::initializer_list<const char*> path) {
    rt::ui::Widget* w = root;
    for (const char* name : path) {
        auto* p = dynamic_cast<rt::ui::Panel*>(w);
        w = p ? p->GetChild(name) : nullptr;
    }
    return w ? w->text() : "<missing>";
}

TEST_F(LobbyTest, TheLanguageButtonChangesOpenViewsAtOnceAndIsRemembered) {
    Account(R"("equip_themes":{"1":1},"get_themes":[1])");
    auto* lobby = OpenPage<UIMainView>(UIViewType::UIMainView);
    ASSERT_NE(lobby, nullptr);
    // The dialog opens over the lobby page, so both are open when the language button is tapped.
    auto* profile = OpenPop<UIUserDataView>(UIViewType::UIUserDataView);
    ASSERT_NE(profile, nullptr);
    // These pointers are kept across both language changes, so the later reads see the same open
    // widgets, not reopened views.
    rt::ui::Widget* start = lobby->mMainCenter_2.Get();
    rt::ui::Widget* center = profile->mCenter.Get();
    // Holds copies of the strings, so an earlier reading can still be compared after the widgets
    // have changed their texts.
    struct Seen {
        std::string play, wheel, title, music, switchState, button;
        std::string hero, tier, profileTier, nickname;  // set in code: configuration names, the account's own
    };
    auto seen = [&] {
        return Seen{TextAt(start, {"GameStartBtn", "title"}), TextAt(lobby->mMainLeft.Get(), {"ChouJiangBtn", "caption"}),
                    TextAt(center, {"title"}),       TextAt(center, {"musicBtn_cap"}),
                    TextAt(center, {"musicBtn", "state"}), TextAt(center, {"languageBtn", "state"}),
                    TextAt(lobby->MUIPlane(), {"RoleSkinName"}), TextAt(lobby->mMainRight.Get(), {"IconName"}),
                    TextAt(center, {"levelText"}), TextAt(lobby->mMainTopBox.Get(), {"RoleName"})};
    };
    // Checked against the literals here, and kept as the baseline for the nickname in English and
    // for the way back.
    Seen zh = seen();
    EXPECT_EQ(zh.play, "开始游戏");
    EXPECT_EQ(zh.wheel, "转盘");
    EXPECT_EQ(zh.title, "个人信息");
    EXPECT_EQ(zh.switchState, "开");
    EXPECT_EQ(zh.button, "中文");
    EXPECT_EQ(zh.hero, "卡尔托 · 烈风战士");
    EXPECT_EQ(zh.tier, "青铜一");
    EXPECT_EQ(zh.profileTier, "青铜一");

    TapWidget(dynamic_cast<rt::ui::Panel*>(center)->GetChild("languageBtn"));
    // One frame is all the views get to change their texts.
    Frames(1);
    EXPECT_EQ(TextManager::Instance()->Language(), "en");
    // The stored preference is checked apart from the language in use: switching the texts alone
    // would not make the choice last.
    EXPECT_EQ(rt::KeyValueStore::Default().GetString(TextManager::kPreferenceKey), "en");
    Seen en = seen();
    EXPECT_EQ(en.play, "PLAY") << "the page under the dialog too";
    EXPECT_EQ(en.wheel, "Spin");
    EXPECT_EQ(en.title, "Profile");
    EXPECT_EQ(en.music, "Music");
    EXPECT_EQ(en.switchState, "ON") << "a switch's page text follows the language";
    EXPECT_EQ(en.button, "English");
    EXPECT_EQ(en.hero, "Kalto · Gale Knight") << "names from the configuration tables";
    EXPECT_EQ(en.tier, "Bronze I");
    EXPECT_EQ(en.profileTier, "Bronze I") << "the dialog's own code-set text";
    EXPECT_EQ(en.nickname, zh.nickname) << "the player's name is kept, not the table's placeholder";

    // The same button leads back, so a second tap must end in Chinese.
    TapWidget(dynamic_cast<rt::ui::Panel*>(center)->GetChild("languageBtn"));
    Frames(1);
    Seen back = seen();
    EXPECT_EQ(back.play, zh.play);
    EXPECT_EQ(back.title, zh.title);
    EXPECT_EQ(back.switchState, zh.switchState);
    EXPECT_EQ(back.button, zh.button);
    EXPECT_EQ(back.hero, zh.hero);
    EXPECT_EQ(back.tier, zh.tier);
}

}  // namespace

namespace {

// The backend words its refusals in Chinese: Chinese shows them as sent;
// English shows its own words for a known refusal, found by its code or its
// Chinese text, and the call's own refused text for one it does not know.
TEST_F(LobbyTest, ABackendRefusalReadsInTheLanguageShown) {
    EnsureManager();
    // The fourth case has a message English does not know, so only Chinese shows it. The fifth has
    // a code but no message and gives the refused text in both languages; the empty answer counts
    // as unanswered, not refused.
    struct Case {
        const char* answer;
        const char* zh;
        const char* en;
    } cases[] = {
        {R"({"code":"10005","message":"今日购买次数已用完"})", "今日购买次数已用完", "No purchases left today"},
        {R"({"code":"10004","message":"金币不足"})", "金币不足", "Not enough coins"},
        {R"({"code":"10001","message":"登录已失效，请重新进入游戏"})", "登录已失效，请重新进入游戏",
         "Your session expired. Please restart the game"},
        {R"({"code":"50000","message":"价格配置错误"})", "价格配置错误", "REFUSED"},
        {R"({"code":"10006"})", "REFUSED", "REFUSED"},
        {"", "UNANSWERED", "UNANSWERED"},
    };
    for (const char* language : {"zh", "en"}) {
        TextManager::Instance()->Load(language);
        for (const Case& c : cases) {
            const CallResult r = CallResult::Parse(c.answer, true);
            // The two marker words show which fallback was taken. The std::string makes the
            // comparison go by content, not by pointer.
            EXPECT_EQ(lobby::FailureToast(r, "REFUSED", "UNANSWERED"), language == std::string("zh") ? c.zh : c.en)
                << language << " " << c.answer;
        }
    }
}

}  // namespace
