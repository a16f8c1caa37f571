// The hero and skin shop: the price rules per type against account snapshots,
// and buying and equipping against the bundled backend.

#include "lobby/LobbyTestSupport.h"
#include "platform/ui/Controller.h"
#include "platform/ui/List.h"
#include "platform/ui/Widgets.h"
#include "ui/PurchaseConfirm.h"
#include "ui/UIShopView.h"

using lobby_test::LobbyTest;

namespace {

// Drives the shop page by calling its handlers directly, then reads back controller pages, button
// contents, toasts and the account snapshot. The first two tests only install a snapshot through
// Account, while the server tests log in before opening the page. Once a press has sent a request,
// Settle has to run before its result can be read. Page turns a missing panel or controller into
// -1, which no expectation here accepts, so a gap in the layout fails a check instead of crashing.
int Page(rt::ui::Panel* p, const char* controller) {
    rt::ui::Controller* c = p ? p->GetController(controller) : nullptr;
    return c ? c->selectedIndex() : -1;
}

// The cast gives null for an item that is not a panel, and Page accepts null; the list itself must
// exist.
rt::ui::Panel* Item(rt::ui::List* l, int i) { return dynamic_cast<rt::ui::Panel*>(l->GetItem(i)); }

TEST_F(LobbyTest, ShopPriceChecksPerPriceType) {
    // Tevrin (2) costs 6000 coins, Misola (3) 120 diamonds shown as type 10,
    // Kalto's second skin (102) 20 of fragment 1; the talent record 904 is type 3.
    Account(R"("money":6000,"diamond":119,"items":{"1":3},"equip_themes":{"1":1},"get_themes":[1])");
    DataManager* dm = DataManager::Instance();
    struct Case {
        int id;
        bool affordable;
        const char* shortage;
    };
    // The account sits right at the edges: 6000 coins meet a price of exactly 6000, while 119
    // diamonds are one short of 120. Skin 3 is therefore not affordable and yet has no shortage
    // text, so the two functions must not be derived from each other.
    const Case cases[] = {
        {2, true, ""},                     // coins: exactly enough
        {4, false, "金币不足"},             // coins: 9000
        {3, false, ""},                    // type 10: no hint, the backend decides
        {102, false, "赤焰狂战碎片不足"},    // 3 of 20 fragments
        {904, true, ""},                   // diamonds (type 3) at a price of 0
    };
    for (const Case& c : cases) {
        SkinDataPtr r = dm->GetSkinDataById(c.id);
        // Stops here on a missing record, because the next lines dereference it.
        ASSERT_TRUE(r) << c.id;
        EXPECT_EQ(UIShopView::Affordable(*r), c.affordable) << c.id;
        EXPECT_EQ(UIShopView::BuyShortage(*r), c.shortage) << c.id;
    }
    // Here items is an empty JSON array instead of an object; the fragment lookup must accept that
    // shape and find nothing towards the 20 needed.
    Account(R"("money":0,"diamond":0,"items":[],"equip_themes":{"1":1},"get_themes":[1])");
    EXPECT_EQ(UIShopView::BuyShortage(*dm->GetSkinDataById(102)), "赤焰狂战碎片不足") << "no items at all";
    // Exactly 20 of 20 fragments is enough, and the snapshot can leave out money and diamonds
    // because this price does not touch them.
    Account(R"("items":{"1":20},"equip_themes":{"1":1},"get_themes":[1])");
    EXPECT_TRUE(UIShopView::Affordable(*dm->GetSkinDataById(102)));
    EXPECT_EQ(UIShopView::BuyShortage(*dm->GetSkinDataById(102)), "");
}

TEST_F(LobbyTest, ShopListsMarkOwnedSelectedAndAffordable) {
    Account(R"("money":6500,"equip_themes":{"1":1,"1000":101},"get_themes":[1,101])");
    auto* v = OpenPage<UIShopView>(UIViewType::UIShopView);
    ASSERT_NE(v, nullptr);
    rt::ui::List* heroes = v->mRoleList.Get();
    ASSERT_EQ(heroes->numItems(), 5);
    EXPECT_EQ(Page(Item(heroes, 0), "c_state"), 2) << "owned and in use";
    EXPECT_EQ(Page(Item(heroes, 1), "c_state"), 0);
    EXPECT_EQ(Page(Item(heroes, 1), "c_tishi"), 1) << "6000 coins: affordable";
    EXPECT_EQ(Page(Item(heroes, 3), "c_tishi"), 0) << "9000 coins: not";
    rt::ui::List* skins = v->mSkinList.Get();
    ASSERT_EQ(skins->numItems(), 3);
    EXPECT_EQ(Page(Item(skins, 0), "c_state"), 2);
    EXPECT_EQ(Page(Item(skins, 1), "c_state"), 0);
    EXPECT_EQ(v->BtnPage(), static_cast<int>(ShopBtnPage::InUse));

    // A skin of a hero the player lacks: refused with a word, nothing changes.
    v->RoleList_iconBtn(2);
    EXPECT_EQ(v->BtnPage(), static_cast<int>(ShopBtnPage::BuyHero));
    EXPECT_EQ(v->mBtn->GetChild("iconText")->text(), "6000");
    EXPECT_EQ(v->mBtn->GetChild("iconMoney")->icon(), "ui://skin/ThemeIcon_jinbi");
    v->SkinList_iconBtn(202);
    EXPECT_EQ(LastToast(), "英雄未解锁");
    EXPECT_EQ(v->PlayerSelectSkinId, 2);
}

// A fragment-priced skin shows the fragments owned beside those it needs.
TEST_F(LobbyTest, AFragmentPriceShowsOwnedOverNeeded) {
    struct Case {
        const char* items;
        int skin;
        const char* shown;
    };
    const Case cases[] = {
        {"[]", 102, "0/20"},                // no items at all
        {R"({"1":3,"2":9})", 102, "3/20"},  // its own fragment only
        {R"({"1":3,"2":9})", 103, "9/40"},
        {R"({"1":25})", 102, "25/20"},      // more than enough
    };
    for (const Case& c : cases) {
        Account(std::string(R"("equip_themes":{"1":1,"1000":101},"get_themes":[1,101],"items":)") + c.items);
        auto* v = OpenPage<UIShopView>(UIViewType::UIShopView);
        ASSERT_NE(v, nullptr);
        v->SkinList_iconBtn(c.skin);
        EXPECT_EQ(v->BtnPage(), static_cast<int>(ShopBtnPage::BuySkin)) << c.items;
        EXPECT_EQ(v->mBtn->GetChild("iconText")->text(), c.shown) << c.items << " skin " << c.skin;
    }
}

// Each "+" of the money bar opens the mall on its own shelf; the mall's tab
// afterwards opens it at the top again.
TEST_F(LobbyTest, ThePlusBesideABalanceOpensTheMallOnItsShelf) {
    Account(R"("equip_themes":{"1":1,"1000":101},"get_themes":[1,101])");
    const std::pair<const char*, lobby::MallShelf> cases[] = {{"RoleJinBiBtn", lobby::MallShelf::Coins},
                                                              {"RoleZuanShiBtn", lobby::MallShelf::Diamonds}};
    for (const auto& [button, shelf] : cases) {
        auto* v = OpenPage<UIShopView>(UIViewType::UIShopView);
        ASSERT_NE(v, nullptr);
        rt::ui::Widget* plus = v->mShopTop->GetChild(button);
        ASSERT_NE(plus, nullptr) << button;
        TapWidget(plus);
        EXPECT_EQ(PageName(), "UIMallView") << button;
        EXPECT_EQ(lobby::TakeMallShelf(), shelf) << button;
        EXPECT_EQ(lobby::TakeMallShelf(), lobby::MallShelf::Top) << "asked once";
    }
}

#ifdef ARENA_TEST_WITH_SERVER
using lobby_test::LobbyServerTest;

// Presses the purchase dialog's confirm button.
void Confirm(UIShopView* v) {
    rt::ui::Panel* ask = purchase_confirm::OpenDialog(v->MUIPlane());
    ASSERT_NE(ask, nullptr) << "the purchase asks first";
    auto* yes = dynamic_cast<rt::ui::Button*>(ask->GetChild(purchase_confirm::kYesName));
    ASSERT_NE(yes, nullptr);
    yes->onClick.Call();
}

TEST_F(LobbyServerTest, BuyingAHeroPaysOnceAndEquippingPutsItInUse) {
    settings.startMoney = 7000;
    ASSERT_TRUE(StartAndLogIn());
    auto* v = OpenPage<UIShopView>(UIViewType::UIShopView);
    ASSERT_NE(v, nullptr);
    v->RoleList_iconBtn(2);
    ASSERT_EQ(v->BtnPage(), static_cast<int>(ShopBtnPage::BuyHero));
    v->STC_BtnFun();
    v->STC_BtnFun();  // a second press while the first asks
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Snapshot().HasThemeById(2)) << "6000 coins ask first";
    Confirm(v);
    v->STC_BtnFun();  // a press while the purchase is on its way
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Snapshot().HasThemeById(2));
    EXPECT_EQ(Snapshot().GetUser(Account_UserType::money), "1000") << "paid once";
    EXPECT_EQ(v->BtnPage(), static_cast<int>(ShopBtnPage::Equip));
    EXPECT_EQ(Page(Item(v->mRoleList.Get(), 1), "c_state"), 2) << "bought, and the selection";
    EXPECT_EQ(v->mShopTop->GetChild("RoleJinBi")->text(), "1000");

    v->STC_BtnFun();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Snapshot().HasEquipThemeBySkinType(1), 2);
    EXPECT_EQ(v->BtnPage(), static_cast<int>(ShopBtnPage::InUse));
    EXPECT_EQ(v->mSkinList_Id, 201) << "the new hero's first skin stands in for its missing equip";
}

TEST_F(LobbyServerTest, ShortagesStopBeforeTheBackendAndRefusalsShowItsWords) {
    ASSERT_TRUE(StartAndLogIn());
    auto* v = OpenPage<UIShopView>(UIViewType::UIShopView);
    ASSERT_NE(v, nullptr);
    // Kept from before both attempts, so the last check shows that neither of them cost anything.
    const std::string money = Snapshot().GetUser(Account_UserType::money);
    v->RoleList_iconBtn(2);  // 6000 coins, the account has none
    v->STC_BtnFun();
    EXPECT_EQ(LastToast(), "金币不足");
    // Read without Settle in between, while a request just sent would still be pending.
    EXPECT_FALSE(v->mRequestPending) << "nothing was sent";
    v->RoleList_iconBtn(3);  // diamonds shown as type 10: only the backend can refuse
    v->STC_BtnFun();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(LastToast(), "钻石不足");
    EXPECT_FALSE(Snapshot().HasThemeById(3));
    EXPECT_EQ(v->BtnPage(), static_cast<int>(ShopBtnPage::BuyHero)) << "the view stays as it was";
    EXPECT_EQ(Snapshot().GetUser(Account_UserType::money), money);
}

TEST_F(LobbyServerTest, ANetworkFailureToastsAndLeavesTheShopUsable) {
    settings.startMoney = 7000;
    ASSERT_TRUE(StartAndLogIn());
    auto* v = OpenPage<UIShopView>(UIViewType::UIShopView);
    ASSERT_NE(v, nullptr);
    v->RoleList_iconBtn(2);
    server.Stop();
    v->STC_BtnFun();
    Confirm(v);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(LastToast(), "网络异常,请重试");
    EXPECT_FALSE(v->mRequestPending);
    EXPECT_FALSE(Snapshot().HasThemeById(2));
    EXPECT_EQ(v->BtnPage(), static_cast<int>(ShopBtnPage::BuyHero)) << "a retry is one press away";
}
#endif

}  // namespace
