// The back key (Escape; a phone's back button arrives as Escape) on every
// dialog over the logged-in lobby: it does what the dialog's plain
// close/cancel/back button does, one dialog a press, and never buys anything
// or throws a reward away.

#ifdef ARENA_TEST_WITH_SERVER

#include "StoreViewsFixture.h"
#include "frame/EventManager.h"
#include "store/UILotteryView.h"
#include "ui/Guide.h"
#include "ui/PurchaseConfirm.h"

namespace {

class BackKey : public StoreTest::StoreViews {
protected:
    std::vector<std::string> Views() const override {
        return {"UILoadView",     "UIMainView",    "UIResultView",   "UIPopUpAdView",  "UIResultFailView",
                "UIPauseView",    "UIMallBoxView", "UIBoxGetView",   "UIBoxFullView",  "UIRankView",
                "UISignView",     "UIChenJiusView", "UILotteryView", "UIUserDataView", "UIUserHeadView",
                "UIUserNickView", "UIGuideView"};
    }
    void ConfigureServer(srv::ServerSettings& s) override { s.startDiamond = 100; }
    // One press and release, as the window delivers them.
    void PressBack() {
        rt::Input::PushKey({"Escape", true});
        Frames(1);
        rt::Input::PushKey({"Escape", false});
        Frames(2);
    }
    std::string Page() const { return manager->mCurView ? manager->mCurView->mViewName : ""; }
    struct Wallet {
        long long coins, diamonds;
        bool operator==(const Wallet&) const = default;
    };
    static Wallet Money() { return {Balance(Account_UserType::money), Balance(Account_UserType::diamond)}; }
};

TEST_F(BackKey, EachDialogClosesAsItsPlainButtonDoesAndNothingIsBought) {
    struct Case {
        UIViewType type;
        const char* data;
        const char* pageAfter;  // the page the dialog's button leads to
    };
    const Case cases[] = {
        {UIViewType::UIPauseView, "", "UIMainView"},
        {UIViewType::UIResultFailView, "", "UIResultView"},
        {UIViewType::UIMallBoxView, R"({"1000":"50"})", "UIMainView"},
        {UIViewType::UIBoxGetView, "0&1&0", "UIMainView"},
        {UIViewType::UIBoxFullView, "13001:1", "UIMainView"},
        {UIViewType::UIRankView, R"({"rank_list":[]})", "UIMainView"},
        {UIViewType::UISignView, "", "UIMainView"},
        {UIViewType::UIChenJiusView, "", "UIMainView"},
        {UIViewType::UILotteryView, "", "UIMainView"},
        {UIViewType::UIUserDataView, "", "UIMainView"},
        {UIViewType::UIUserHeadView, "", "UIMainView"},
        {UIViewType::UIUserNickView, "", "UIMainView"},
        {UIViewType::UIGuideView, "", "UIMainView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.type));
        if (Page() != "UIMainView") {
            manager->ShowViewUI(UIViewType::UIMainView, nullptr);
            ASSERT_TRUE(Settle());
        }
        const Wallet before = Money();
        const std::string signDays = Snapshot().GetSign(Account_User_SignType::sign_days);
        ASSERT_NE(Open<UIViewBase>(c.type, c.data), nullptr);
        PressBack();
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(IsOpen(c.type));
        EXPECT_EQ(Page(), c.pageAfter);
        EXPECT_TRUE(Money() == before) << "nothing bought or claimed";
        EXPECT_EQ(Snapshot().GetSign(Account_User_SignType::sign_days), signDays);
        if (c.type == UIViewType::UIPauseView) {
            EXPECT_EQ(EventManager::CurGameStat(), GameStatType::ContinueGame) << "the match goes on";
        }
        if (c.type == UIViewType::UIGuideView) {
            EXPECT_FALSE(guide::Due()) << "skipped, as the skip button does";
        }
    }
}

// One press closes only the topmost dialog; the ones under it and the page stay.
TEST_F(BackKey, OnePressClosesOnlyTheTopmostDialog) {
    Open<UIViewBase>(UIViewType::UIUserDataView);
    Open<UIViewBase>(UIViewType::UIUserHeadView);
    Open<UIViewBase>(UIViewType::UIUserNickView);
    PressBack();
    EXPECT_FALSE(IsOpen(UIViewType::UIUserNickView));
    EXPECT_TRUE(IsOpen(UIViewType::UIUserHeadView));
    EXPECT_TRUE(IsOpen(UIViewType::UIUserDataView));
    PressBack();
    EXPECT_FALSE(IsOpen(UIViewType::UIUserHeadView));
    EXPECT_TRUE(IsOpen(UIViewType::UIUserDataView));
    PressBack();
    EXPECT_TRUE(manager->mPopDic.empty());
    EXPECT_EQ(Page(), "UIMainView");
}

// A purchase question is cancelled, never confirmed, and the view under it
// keeps its place.
TEST_F(BackKey, APurchaseQuestionIsCancelled) {
    rt::ui::Panel* root = manager->mCurView->MUIPlane();
    bool bought = false;
    const Wallet before = Money();
    purchase_confirm::Ask(root, "2000:20", [&] { bought = true; }, "note");
    ASSERT_NE(purchase_confirm::OpenDialog(root), nullptr) << "a note asks whenever the balance pays";
    PressBack();
    EXPECT_EQ(purchase_confirm::OpenDialog(root), nullptr);
    EXPECT_FALSE(bought);
    EXPECT_TRUE(Money() == before);
    EXPECT_EQ(Page(), "UIMainView");
}

// Mid-spin the key presses the wheel's close button, which claims the prize
// drawn; with the button taken away the key leaves the wheel alone.
TEST_F(BackKey, TheSpinningWheelFollowsItsCloseButtonAndThePrizeIsPaid) {
    auto* v = Open<UILotteryView>(UIViewType::UILotteryView);
    ASSERT_NE(v, nullptr);
    const long long money = Balance(Account_UserType::money);
    v->ShowRewardVideoAdCallBack(StoreTest::kWatched);
    ASSERT_TRUE(RunUntil([&] { return v->mSpinning; }));
    v->mCloseBtn->setTouchable(false);
    PressBack();
    EXPECT_TRUE(IsOpen(UIViewType::UILotteryView)) << "no close button to press";
    ASSERT_TRUE(v->mSpinning) << "still turning";
    v->mCloseBtn->setTouchable(true);
    PressBack();
    EXPECT_FALSE(IsOpen(UIViewType::UILotteryView));
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIMallBoxView); })) << "the prize is claimed and shown";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(LotteryPrizeWaiting(), 0);
    EXPECT_GE(Balance(Account_UserType::money), money);
}

}  // namespace

#endif
