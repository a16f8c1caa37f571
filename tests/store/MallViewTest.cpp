// The mall page through the view manager and the bundled backend: each kind
// of purchase with the balances before and after, the limits, the refresh,
// the refusals shown with nothing changed, and the entity icons.

#ifdef ARENA_TEST_WITH_SERVER

#include "StoreViewsFixture.h"
#include "platform/ui/List.h"
#include "store/UIMallBoxView.h"
#include "store/UIMallView.h"
#include "ui/PurchaseConfirm.h"
#include "ui/UIBoxSlot.h"

namespace {

using StoreTest::kWatched;
using StoreTest::StoreViews;

class Mall : public StoreViews {
protected:
    std::vector<std::string> Views() const override {
        auto v = StoreViews::Views();
        v.insert(v.end(), {"UIMainView", "UIMallView", "UIBoxGetView", "UIBoxFullView"});
        return v;
    }
    void ConfigureServer(srv::ServerSettings& s) override {
        s.startDiamond = 100;
        s.mallRefreshPerDay = 1;
    }
    UIMallView* OpenMall() {
        manager->ShowViewUI(UIViewType::UIMallView, nullptr);
        Frames(2);
        return dynamic_cast<UIMallView*>(manager->mCurView.Get());
    }
    static rt::ui::Panel* Place(UIMallView* v, const char* name) {
        return dynamic_cast<rt::ui::Panel*>(v->mItem->GetChild(name));
    }
    static rt::ui::Panel* ListItem(rt::ui::List* l, int i) { return dynamic_cast<rt::ui::Panel*>(l->GetItem(i)); }
    // Presses a button's handler directly: the page may redraw under a tap
    // at a point while an answer arrives.
    static void Press(rt::ui::Widget* w) {
        ASSERT_NE(w, nullptr);
        w->onClick.Call();
    }
    // Waits for a purchase to settle; true when it opened the reward dialog.
    bool Bought() {
        bool opened = RunUntil([&] { return IsOpen(UIViewType::UIMallBoxView); }, 600);
        EXPECT_TRUE(Settle());
        if (opened) {
            manager->ClosePopView(UIViewType::UIMallBoxView);
            Frames(1);
        }
        return opened;
    }
};

TEST_F(Mall, VideoProductsGrantTheirRewardUpToTheDailyLimit) {
    UIMallView* v = OpenMall();
    ASSERT_NE(v, nullptr);
    rt::ui::Panel* left = Place(v, "MallLeft");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetChild("iconText")->text(), "今日剩余次数：3");
    EXPECT_FALSE(left->GetChild("iconNum")->visible());
    EXPECT_EQ(left->GetChild("icon")->icon(), "ui://skin/ThemeIcon_jinbi") << "the reward's entity icon";
    const long long money = Balance(Account_UserType::money);
    for (int i = 0; i < 3; ++i) {
        Press(left->GetChild("btn"));  // the desktop stand-in answers "watched"
        ASSERT_TRUE(Bought()) << "purchase " << i;
    }
    EXPECT_EQ(Balance(Account_UserType::money), money + 3 * 500);
    EXPECT_EQ(left->GetChild("iconText")->text(), "今日剩余次数：0");
    EXPECT_FALSE(left->GetChild("btn")->visible()) << "bought up";
    EXPECT_EQ(Place(v, "MallRight")->GetChild("iconText")->text(), "今日剩余次数：3") << "its neighbour counts alone";

    // A fourth forced past the page: the backend's refusal, nothing changed.
    v->ShowRewardVideoAdCallBack(kWatched);
    EXPECT_FALSE(Bought());
    EXPECT_TRUE(Toasted("今日购买次数已用完"));
    EXPECT_EQ(Balance(Account_UserType::money), money + 3 * 500);
    EXPECT_FALSE(v->mBusy);
}

TEST_F(Mall, DiamondProductsChargeTheBackendsPriceAndAShortfallChangesNothing) {
    UIMallView* v = OpenMall();
    ASSERT_NE(v, nullptr);
    rt::ui::Panel* center = Place(v, "MallCenter");
    auto* btn = dynamic_cast<rt::ui::Panel*>(center->GetChild("btn"));
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->GetChild("icon")->icon(), "ui://skin/ThemeIcon_zunshi") << "paid in diamonds";
    EXPECT_EQ(btn->GetChild("text")->text(), "60");
    EXPECT_EQ(center->GetChild("icon")->icon(), "ui://skin/BoxIcon_3") << "a golden box (code 13003)";

    // The shelf: 1000 coins for 20 diamonds.
    rt::ui::Panel* shelf = ListItem(v->mShelfList.Get(), 0);
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(Page(shelf, "c_state"), 0);
    EXPECT_EQ(shelf->GetChild("iconText")->text(), "x1000");
    auto* zuanshi = dynamic_cast<rt::ui::Panel*>(shelf->GetChild("zuanshiBtn"));
    EXPECT_EQ(zuanshi->GetChild("text")->text(), "20");
    const long long money = Balance(Account_UserType::money), diamonds = Balance(Account_UserType::diamond);
    ASSERT_EQ(diamonds, 100);
    Press(zuanshi);
    ASSERT_TRUE(Bought());
    EXPECT_EQ(Balance(Account_UserType::money), money + 1000);
    EXPECT_EQ(Balance(Account_UserType::diamond), 80);
    EXPECT_EQ(dynamic_cast<rt::ui::Panel*>(v->mMallTop.Get())->GetChild("RoleZuanShi")->text(), "80")
        << "the top bar follows the answer";

    // The golden box for 60 asks first, with the balance after it: cancelled,
    // nothing is sent; confirmed, it lands in a box slot.
    Press(btn);
    rt::ui::Panel* ask = purchase_confirm::OpenDialog(v->MUIPlane());
    ASSERT_NE(ask, nullptr) << "60 diamonds is over the confirm threshold";
    EXPECT_EQ(ask->GetChild("question")->text(), purchase_confirm::Question({true, 60}, 80));
    EXPECT_NE(ask->GetChild("question")->text().find("20"), std::string::npos) << "the balance after it";
    Press(btn);  // the dialog covers the view: no second dialog, nothing sent
    Press(ask->GetChild(purchase_confirm::kNoName));
    EXPECT_EQ(purchase_confirm::OpenDialog(v->MUIPlane()), nullptr);
    EXPECT_FALSE(Bought());
    EXPECT_EQ(Balance(Account_UserType::diamond), 80);
    Press(btn);
    ask = purchase_confirm::OpenDialog(v->MUIPlane());
    ASSERT_NE(ask, nullptr);
    Press(ask->GetChild(purchase_confirm::kYesName));
    ASSERT_TRUE(Bought());
    EXPECT_EQ(Balance(Account_UserType::diamond), 20);
    EXPECT_EQ(Snapshot().GetUser_boxList()[0].substr(0, 4), "0&3&") << "the box went to the first slot";

    // Sixty more are not there: the backend refuses, nothing changes here.
    const auto slots = Snapshot().GetUser_boxList();
    ClearToasts();
    Press(btn);
    EXPECT_FALSE(Bought());
    EXPECT_FALSE(Toasted("获取商品失败")) << "the backend's own reason is shown";
    EXPECT_TRUE(Toasted("钻石不足"));
    EXPECT_EQ(Balance(Account_UserType::diamond), 20);
    EXPECT_EQ(Snapshot().GetUser_boxList(), slots);
    EXPECT_EQ(center->GetChild("iconText")->text(), "今日剩余次数：4");

    // The backend down: the page's own toast, and still nothing changed.
    server.Stop();
    Press(zuanshi);
    EXPECT_FALSE(Bought());
    EXPECT_TRUE(Toasted("获取商品失败"));
    EXPECT_EQ(Balance(Account_UserType::diamond), 20);
    EXPECT_FALSE(v->mBusy);
}

TEST_F(Mall, TheFragmentOfferShowsItsIconsAndRefreshesOnceADay) {
    UIMallView* v = OpenMall();
    ASSERT_NE(v, nullptr);
    const std::vector<int> before = v->Mall_Suipian_ProductsList;
    ASSERT_FALSE(before.empty());
    rt::ui::List* offer = v->mOfferList.Get();
    ASSERT_EQ(offer->numItems(), static_cast<int>(before.size()));
    auto first = DataManager::Instance()->GetMallProductConfig(before[0]);
    ASSERT_TRUE(first);
    rt::ui::Panel* item = ListItem(offer, 0);
    const std::string itemCode = first->reward_entities.substr(0, first->reward_entities.find(':'));
    EXPECT_EQ(item->GetChild("icon")->icon(),
              "ui://skin/" + DataManager::Instance()->GetItemConfig(std::stoi(itemCode) - 11000)->icon)
        << "a fragment shows its item's icon";
    EXPECT_EQ(item->GetChild("iconText")->text(), "x" + first->reward_entities.substr(itemCode.size() + 1));

    // Taking the first fragment (a video) adds it to the account's items.
    Press(item->GetChild("btn"));
    ASSERT_TRUE(Bought());
    EXPECT_FALSE(ListItem(offer, 0)->GetChild("btn")->visible()) << "one per offer";

    // The refresh draws a new offer from the backend; the day's one refresh used, the next is refused.
    Press(Place(v, "MallCenterBottom")->GetChild("RefreshBtn"));
    ASSERT_TRUE(Settle());
    const std::string refreshed = Snapshot().GetUser_Mall(Account_User_MallType::refresh_time);
    EXPECT_EQ(v->Mall_Suipian_ProductsList, MallOfferOf(Snapshot().GetUser_Mall(Account_User_MallType::suipian_products)));
    Press(Place(v, "MallCenterBottom")->GetChild("RefreshBtn"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("今日刷新次数已用完"));
    EXPECT_EQ(Snapshot().GetUser_Mall(Account_User_MallType::refresh_time), refreshed);
}

// A balance's "+" (on another page or on the mall's own bar) shows the mall
// scrolled to that currency's shelf, the place inside the list's window; a
// plain opening starts at the top.
TEST_F(Mall, ThePlusOfABalanceShowsItsShelf) {
    auto inView = [](UIMallView* v, const char* place) {
        const rt::Rect list = v->mMallList->GlobalRect(), p = Place(v, place)->GlobalRect();
        return p.y >= list.y - 1 && p.y + 40 <= list.y + list.h;
    };
    const std::pair<lobby::MallShelf, const char*> cases[] = {{lobby::MallShelf::Coins, "MallBottom"},
                                                              {lobby::MallShelf::Diamonds, "MallRight"}};
    for (const auto& [shelf, place] : cases) {
        SCOPED_TRACE(place);
        lobby::OpenMallOn(shelf);
        Frames(2);
        auto* v = dynamic_cast<UIMallView*>(manager->mCurView.Get());
        ASSERT_NE(v, nullptr);
        EXPECT_STREQ(MallShelfPlace(shelf), place);
        EXPECT_TRUE(inView(v, place));
        if (shelf == lobby::MallShelf::Coins) {
            EXPECT_GT(v->mMallList->scrollPos(), 0.0f) << "the coin shelf sits below the first screen";
            EXPECT_FALSE(inView(v, "MallRight"));
        }
    }
    UIMallView* v = OpenMall();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->mMallList->scrollPos(), 0.0f) << "the tab opens at the top";
    Press(v->mMallTop->GetChild("RoleJinBiBtn"));
    EXPECT_TRUE(inView(v, "MallBottom")) << "the mall's own +";
    Press(v->mMallTop->GetChild("RoleZuanShiBtn"));
    EXPECT_EQ(v->mMallList->scrollPos(), 0.0f);
}

class MallRich : public Mall {
protected:
    void ConfigureServer(srv::ServerSettings& s) override { s.startDiamond = 1000; }
};

// With every box slot taken the golden box says, before anything is paid,
// that it will open at once; cancelled nothing changes, bought its contents
// arrive and the slots stay as they were.
TEST_F(MallRich, ABoxBoughtWithEverySlotTakenSaysItOpensAtOnceAndLosesNothing) {
    UIMallView* v = OpenMall();
    ASSERT_NE(v, nullptr);
    rt::ui::Widget* btn = Place(v, "MallCenter")->GetChild("btn");
    auto product = DataManager::Instance()->GetMallProductConfig(3);
    ASSERT_TRUE(product && MallGivesBox(*product));
    auto ask = [&] {
        Press(btn);
        return purchase_confirm::OpenDialog(v->MUIPlane());
    };
    for (int i = 0; i < kBoxSlotCount; ++i) {
        rt::ui::Panel* d = ask();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetChild("note"), nullptr) << "a free slot: box " << i << " is slotted";
        Press(d->GetChild(purchase_confirm::kYesName));
        ASSERT_TRUE(Bought());
    }
    ASSERT_TRUE(BoxSlotsFull());
    const auto slots = Snapshot().GetUser_boxList();
    const long long money = Balance(Account_UserType::money), diamonds = Balance(Account_UserType::diamond);

    rt::ui::Panel* d = ask();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->GetChild("note"), nullptr);
    EXPECT_EQ(d->GetChild("note")->text(), Tr("purchase.box_opens_now"));
    Press(d->GetChild(purchase_confirm::kNoName));
    EXPECT_FALSE(Bought());
    EXPECT_EQ(Balance(Account_UserType::money), money);
    EXPECT_EQ(Balance(Account_UserType::diamond), diamonds);
    EXPECT_EQ(Snapshot().GetUser_boxList(), slots);

    d = ask();
    ASSERT_NE(d, nullptr);
    Press(d->GetChild(purchase_confirm::kYesName));
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIMallBoxView); }, 600));
    auto* dialog = Pop<UIMallBoxView>(UIViewType::UIMallBoxView);
    ASSERT_NE(dialog, nullptr);
    auto box = DataManager::Instance()->GetRewardBoxConfig(3);
    ASSERT_TRUE(box);
    const long long inside = std::stoll(box->reward_entities.substr(box->reward_entities.find(':') + 1));
    ASSERT_EQ(dialog->mTop.size(), 1u) << "the box's coins, shown";
    EXPECT_EQ(dialog->mTop[0].second, std::to_string(inside));
    EXPECT_TRUE(Bought());
    EXPECT_EQ(Balance(Account_UserType::diamond), diamonds - 60);
    EXPECT_EQ(Balance(Account_UserType::money), money + inside) << "nothing lost";
    EXPECT_EQ(Snapshot().GetUser_boxList(), slots);
}

TEST_F(Mall, AShelfItemOnAPageBeyondTheProductsShowsButDoesNothing) {
    UIMallView* v = OpenMall();
    ASSERT_NE(v, nullptr);
    ASSERT_FALSE(v->mShelfProducts.empty());
    v->mShelfProducts[0].icon = "3";
    v->Update_AllMallFun();
    rt::ui::Panel* shelf = ListItem(v->mShelfList.Get(), 0);
    EXPECT_EQ(Page(shelf, "c_state"), 3);
    const long long diamonds = Balance(Account_UserType::diamond);
    TapWidget(shelf->GetChild("zuanshiBtn"));
    EXPECT_FALSE(Bought());
    EXPECT_EQ(Balance(Account_UserType::diamond), diamonds);
    // The bottom bar: the mall's own tab says so; the lobby's tab leads home.
    TapWidget(v->mMallBottom->GetChild("shangDianBtn"));
    EXPECT_TRUE(Toasted("已在当前页"));
}

}  // namespace

#endif
