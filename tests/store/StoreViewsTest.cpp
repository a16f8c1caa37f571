// The sign-in and lottery views through the view manager against the bundled
// backend: the balances before and after, the refusals shown and nothing
// changed, the device clock moved, a prize claimed once.

#ifdef ARENA_TEST_WITH_SERVER

#include "StoreViewsFixture.h"
#include "data/DataManager.h"
#include "net/Helper.h"
#include "platform/ui/Controller.h"
#include "store/UILotteryView.h"
#include "platform/ui/List.h"
#include "store/UIMallBoxView.h"
#include "store/UISignView.h"

namespace {

using StoreTest::kWatched;

// The tests here open a view with Open, call its button and callback methods directly, then wait
// in two steps: RunUntil for the view's own flags, Settle for the client's queue to run dry.
// Balances come from the client's account snapshot, so reading them before Settle could compare a
// value the backend's answer has not reached yet.
class SignAndLottery : public StoreTest::StoreViews {
protected:
    // Days count from 1 while mDays counts from 0, so day 1 reads mDays[0]; d must lie within the
    // list, as nothing checks it. A missing panel or controller gives -1, which fails the
    // comparison instead of crashing. The states expected below are 0 for a day still waiting, 1
    // for one that can be claimed and 2 for a claimed one.
    int DayState(UISignView* v, int d) {
        rt::ui::Panel* day = v->mDays[static_cast<size_t>(d - 1)].Get();
        rt::ui::Controller* c = day ? day->GetController("c_state") : nullptr;
        return c ? c->selectedIndex() : -1;
    }
};

TEST_F(SignAndLottery, SignInClaimsTodayOnceDoubledAndTheMovedClockClaimsNothing) {
    auto* v = Open<UISignView>(UIViewType::UISignView);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->mStartId, 101);
    EXPECT_EQ(DayState(v, 1), 1);
    EXPECT_EQ(DayState(v, 2), 0);
    auto reward = DataManager::Instance()->GetRewardsConfig(101);
    ASSERT_TRUE(reward);
    // Any item other than 2000 falls to money here; the assertion after it narrows that to 1000,
    // so a changed table stops the test instead of watching the wrong balance.
    const auto currency = reward->reward_item == "2000" ? Account_UserType::diamond : Account_UserType::money;
    ASSERT_TRUE(reward->reward_item == "1000" || reward->reward_item == "2000") << "day one gives a currency";
    const long long before = Balance(currency);
    const long long amount = std::stoll(reward->reward_num);

    v->SignBtnFun(1);  // the desktop stand-in of the video answers "watched"
    // Both flags are needed: mSignIsOk tells that the claim was accepted, and mBusy going false
    // that the view has finished with it.
    ASSERT_TRUE(RunUntil([&] { return v->mSignIsOk && !v->mBusy; }));
    ASSERT_TRUE(Settle());
    // With a day-one reward of 100, a balance of 500 must end at 700: the plain amount and once
    // more for the doubling.
    EXPECT_EQ(Balance(currency), before + 2 * amount) << "claimed and doubled (the box is ticked)";
    EXPECT_EQ(DayState(v, 1), 2);
    EXPECT_EQ(DayState(v, 2), 0) << "tomorrow's day waits";
    EXPECT_EQ(NetAccount::CurAccount().CurAccountData.GetSign(Account_User_SignType::sign_days), "1");

    // The device clock a day ahead: the view still follows the server's day,
    // and a claim forced past the view is refused by the backend.
    manager->ClosePopView(UIViewType::UISignView);
    Frames(2);
    // 86400 + 3600 seconds is 25 hours, so the device's date is certain to be a later one. The
    // clock stands still from here on; the fixture's TearDown puts the real one back.
    rt::SetClock(std::make_shared<rt::FixedClock>(rt::GetClock().UnixSeconds() + 86400 + 3600));
    v = Open<UISignView>(UIViewType::UISignView);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->mSignIsOk) << "signed today on the server's calendar";
    EXPECT_EQ(DayState(v, 1), 2);
    EXPECT_EQ(DayState(v, 2), 0);
    v->SignBtnFun(2);
    EXPECT_TRUE(Toasted("今日已签到"));
    // Taken after the view has turned the press down and before the forced claim, so the
    // comparison below covers the forced claim alone.
    const long long after = Balance(currency);
    // Rebuilds by hand what the view would hold just before claiming day two: not signed today,
    // one day signed in all, and the reward of row 102. Calling the video callback directly then
    // skips the check in SignBtnFun, which leaves the decision to the backend.
    v->mSignIsOk = false;
    v->mSignAllDay = 1;
    v->AD_reward_item = DataManager::Instance()->GetRewardsConfig(102)->reward_item;
    v->AD_reward_num = DataManager::Instance()->GetRewardsConfig(102)->reward_num;
    v->ShowRewardVideoAdCallBack(kWatched);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("今日已签到")) << "the backend's refusal is shown";
    EXPECT_EQ(Balance(currency), after);
    EXPECT_EQ(NetAccount::CurAccount().CurAccountData.GetSign(Account_User_SignType::sign_days), "1");
    EXPECT_FALSE(v->mBusy);
}

TEST_F(SignAndLottery, LotterySpinsToTheBackendsPrizeAndClaimsItOnce) {
    auto* v = Open<UILotteryView>(UIViewType::UILotteryView);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(UILotteryView::getMe(), v);
    EXPECT_EQ(v->mLotteryText->text(), "今日剩余次数:3/3");
    const long long diamonds = Balance(Account_UserType::diamond);

    // Not enough diamonds for the paid draw: a toast, no call, buttons stay.
    std::string price = v->LotteryMoney;
    // The price is written as item and amount, so the five characters of "2000:" are cut off
    // before the number is read: "2000:50" would give a cost of 50.
    ASSERT_EQ(price.substr(0, 5), "2000:");
    const long long cost = std::stoll(price.substr(5));
    // Runs when the starting diamonds fall short of the price. An account that can pay skips the
    // block, so no paid draw happens either way and the diamonds noted above stay valid for the
    // later check.
    if (diamonds < cost) {
        v->MoneyBtnFun();
        EXPECT_TRUE(Toasted("钻石不足"));
        EXPECT_TRUE(v->mMoneyBtn->visible());
        EXPECT_FALSE(v->mSpinning);
    }

    v->AdBtnFun();  // the desktop stand-in of the video answers "watched"
    // The callback is also called by hand, straight after the button. The counter expected below,
    // 2/3, leaves room for one draw, so the two calls together must not use up two.
    v->ShowRewardVideoAdCallBack(kWatched);
    EXPECT_FALSE(v->mAdBtn->visible()) << "the buttons hide while drawing";
    // lottery_id is read after the wheel starts, because the prize is the backend's choice.
    // RunUntil tests its condition before each step and so returns without running a further
    // frame, which keeps the frame count below exact.
    ASSERT_TRUE(RunUntil([&] { return v->mSpinning; }));
    const int id = v->lottery_id;
    ASSERT_GE(id, 1);
    ASSERT_LE(id, 8);
    int frames = 0;
    // The limit of 1000 frames turns a wheel that does not stop into a failed comparison instead
    // of an endless loop.
    while (v->mSpinning && frames < 1000) {
        Frames(1);
        ++frames;
    }
    // The wheel turns 5 degrees a frame: a target of 1800 degrees takes 360 frames. A change of
    // speed or of the target angles has to keep this division in step.
    EXPECT_EQ(frames, LotteryTargetAngle(id) / 5);
    EXPECT_FLOAT_EQ(v->mLotteryRotate->rotation(), static_cast<float>(LotteryTargetAngle(id)));
    ASSERT_TRUE(RunUntil([&] { return manager->mPopDic.count(UIViewType::UIMallBoxView) > 0; }))
        << "the prize opens the reward dialog";
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(v->mAdBtn->visible());
    EXPECT_EQ(v->mLotteryText->text(), "今日剩余次数:2/3");
    // A video draw costs nothing: the balance moved by what the dialog reports.
    auto* dialog = dynamic_cast<UIMallBoxView*>(manager->mPopDic[UIViewType::UIMallBoxView].Get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->mTop.empty() && dialog->mBottom.empty()) << "the dialog shows the prize";
    // Counts the diamonds alone. For a prize of coins or items the sum stays 0, and the check then
    // says that the draw left the diamonds untouched.
    long long won = 0;
    for (const auto& [code, amount] : dialog->mTop) {
        if (code == "2000") won += std::stoll(amount);
    }
    EXPECT_EQ(Balance(Account_UserType::diamond), diamonds + won);

    // A second claim of the same prize is refused: nothing granted twice.
    const long long money = Balance(Account_UserType::money);
    v->NET_fission_drop();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("网络连接失败,请重试"));
    EXPECT_EQ(Balance(Account_UserType::money), money);
    EXPECT_TRUE(v->mAdBtn->visible());
}

// Two rows sit at the top and bottom markers, a single one at the centre marker.
TEST_F(SignAndLottery, TheRewardDialogsRowsSitAtTheirMarkers) {
    struct Case {
        const char* rewards;
        const char* top;     // marker of the currency row, or "" when hidden
        const char* bottom;  // marker of the item row
    };
    // Both currencies share the top row, so the first case still fills a single row and expects it
    // at the centre. The last case fills both rows and moves each to its own marker.
    const Case cases[] = {
        {R"({"1000":"100","2000":"5"})", "MallPosCenter", ""},
        {R"({"11001":"2"})", "", "MallPosCenter"},
        {R"({"1000":"100","11001":"2"})", "MallPosTop", "MallPosBottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        auto* dialog = Open<UIMallBoxView>(UIViewType::UIMallBoxView, c.rewards);
        ASSERT_NE(dialog, nullptr);
        auto* center = dynamic_cast<rt::ui::Panel*>(dialog->MUIPlane()->GetChild("BoxCenter"));
        ASSERT_NE(center, nullptr);
        for (auto [row, marker] : {std::pair{dialog->mTopRow.Get(), c.top}, std::pair{dialog->mBottomRow.Get(), c.bottom}}) {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->visible(), *marker != 0) << row->name();
            if (*marker) {
                EXPECT_FLOAT_EQ(row->y(), center->GetChild(marker)->y()) << row->name();
            }
        }
        // Closed so that the next round opens a dialog for its own rewards.
        manager->ClosePopView(UIViewType::UIMallBoxView);
        Frames(1);
    }
}

// The reward dialog's entries grow in one after another, currencies first,
// each to full size; nothing is left small.
TEST_F(SignAndLottery, TheRewardDialogsEntriesScaleInOneByOne) {
    auto* dialog = Open<UIMallBoxView>(UIViewType::UIMallBoxView, R"({"1000":"100","2000":"5","11001":"2"})");
    ASSERT_NE(dialog, nullptr);
    std::vector<rt::ui::Widget*> entries;
    // The rows are read top first, so the entries stand in the order they should grow: the two
    // currencies, then the item.
    for (rt::ui::Panel* row : {dialog->mTopRow.Get(), dialog->mBottomRow.Get()}) {
        auto* list = dynamic_cast<rt::ui::List*>(row->GetChild("list"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->numItems(); ++i) entries.push_back(list->GetItem(i));
    }
    ASSERT_EQ(entries.size(), 3u);
    // -1 marks an entry that has not reached full size; the first frame at full size is kept and
    // later ones do not overwrite it.
    std::vector<int> fullAt(entries.size(), -1);
    for (int frame = 0; frame < 120; ++frame) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (frame == 0) {
                EXPECT_LT(entries[i]->scale().x, 1.0f) << "entry " << i << " starts small";
            }
            if (fullAt[i] < 0 && entries[i]->scale().x >= 1.0f) fullAt[i] = frame;
        }
        Frames(1);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_GE(fullAt[i], 0) << "entry " << i << " reached full size";
        EXPECT_FLOAT_EQ(entries[i]->scale().y, 1.0f);
        if (i > 0) {
            // Strictly later, so two entries finishing in the same frame fail as well.
            EXPECT_GT(fullAt[i], fullAt[i - 1]) << "entry " << i << " after the one before";
        }
    }
}

TEST_F(SignAndLottery, LotteryVideoCountUsedUpIsRefusedWithTheBackendsMessage) {
    auto* v = Open<UILotteryView>(UIViewType::UILotteryView);
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 3; ++i) {
        v->ShowRewardVideoAdCallBack(kWatched);
        ASSERT_TRUE(RunUntil([&] { return v->mSpinning; })) << "draw " << i;
        // A stopped wheel is not enough: the button returns once the prize has been dealt with,
        // and the next draw must not start before that.
        ASSERT_TRUE(RunUntil([&] { return !v->mSpinning && v->mAdBtn->visible(); }, 2000));
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(v->mLotteryText->text(), "今日剩余次数:0/3");
    v->ShowRewardVideoAdCallBack(kWatched);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("今日次数已用完"));
    EXPECT_FALSE(v->mSpinning);
    EXPECT_TRUE(v->mAdBtn->visible());

    // At 0/3 the video button says so at once: no video is played for a draw
    // that would be refused.
    int videos = 0;
    // The presenter counts calls and gives no answer. It holds a reference to the local counter,
    // so it has to be taken out again before the test ends.
    Helper::SetRewardVideoPresenter([&](const std::string&, const std::string&) { ++videos; });
    // The backend's refusal above used the same text. Without clearing it, the check at the end
    // would pass on the old toast.
    ClearToasts();
    v->AdBtnFun();
    Helper::SetRewardVideoPresenter(nullptr);
    EXPECT_EQ(videos, 0);
    EXPECT_TRUE(Toasted("今日次数已用完"));
}

TEST_F(SignAndLottery, FreeDrawsLeftAskForTheVideo) {
    auto* v = Open<UILotteryView>(UIViewType::UILotteryView);
    ASSERT_NE(v, nullptr);
    int videos = 0;
    Helper::SetRewardVideoPresenter([&](const std::string&, const std::string&) { ++videos; });
    v->AdBtnFun();
    Helper::SetRewardVideoPresenter(nullptr);
    // The replaced presenter reports nothing back, so the press ends at the request for a video
    // and no draw follows.
    EXPECT_EQ(videos, 1) << "3/3 left: the video plays";
}

// The dialog's coins for one prize, from the reward dialog it opened.
long long CoinsShown(UIManager* manager) {
    // Call this with the reward dialog open: looking up a missing key with [] adds an empty entry
    // to mPopDic, and IsOpen counts keys. A prize without coins gives 0, so the callers' sums then
    // expect an unchanged balance.
    auto* dialog = dynamic_cast<UIMallBoxView*>(manager->mPopDic[UIViewType::UIMallBoxView].Get());
    long long won = 0;
    if (dialog)
        for (const auto& [code, amount] : dialog->mTop)
            if (code == "1000") won += std::stoll(amount);
    return won;
}

TEST_F(SignAndLottery, ClosingTheWheelMidSpinStillPaysThePrizeOnce) {
    auto* v = Open<UILotteryView>(UIViewType::UILotteryView);
    ASSERT_NE(v, nullptr);
    const long long money = Balance(Account_UserType::money);
    v->ShowRewardVideoAdCallBack(kWatched);
    ASSERT_TRUE(RunUntil([&] { return v->mSpinning; }));
    // At 5 degrees a frame this is about 100 degrees of turning, well short of the end, so the
    // close really falls in the middle of a spin.
    Frames(20);
    ASSERT_TRUE(v->mSpinning) << "still turning";
    // From here v must not be used until the view is opened again and v is set anew.
    manager->ClosePopView(UIViewType::UILotteryView);
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIMallBoxView); })) << "the prize is claimed and shown";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(LotteryPrizeWaiting(), 0);
    EXPECT_EQ(Balance(Account_UserType::money), money + CoinsShown(manager));
    // Opened again: nothing waits, nothing is claimed twice.
    manager->ClosePopView(UIViewType::UIMallBoxView);
    ClearToasts();
    v = Open<UILotteryView>(UIViewType::UILotteryView);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(v->mDrawing);
    EXPECT_TRUE(v->mAdBtn->visible());
    EXPECT_FALSE(IsOpen(UIViewType::UIMallBoxView));
    // This is the text a refused second claim shows in the spin test above, so its absence tells
    // that reopening sent no further claim.
    EXPECT_FALSE(Toasted("网络连接失败,请重试"));
}

TEST_F(SignAndLottery, APrizeLeftByAStoppedGameIsClaimedAtTheNextOpeningOnce) {
    // The draw answered, then the game stopped before the wheel came to rest.
    bool drawn = false;
    // The draw goes straight to the backend with no view open, which leaves a prize drawn but
    // unclaimed.
    NetManager::Instance()->Send<calls::Lottery>([&](const CallResult& r) { drawn = r.ok; }, "1000:0", "video");
    ASSERT_TRUE(RunUntil([&] { return drawn; }));
    // Read before the view opens, since opening claims the prize and sets this back to 0; the
    // number is needed later to work out the resting angle.
    const int prize = LotteryPrizeWaiting();
    ASSERT_GE(prize, 1) << "the account says a prize waits";
    const long long money = Balance(Account_UserType::money);

    auto* v = Open<UILotteryView>(UIViewType::UILotteryView);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIMallBoxView); })) << "claimed with no button pressed";
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(v->mAdBtn->visible());
    EXPECT_FLOAT_EQ(v->mLotteryRotate->rotation(), static_cast<float>(LotteryTargetAngle(prize))) << "resting on it";
    EXPECT_EQ(LotteryPrizeWaiting(), 0);
    const long long paid = Balance(Account_UserType::money);
    EXPECT_EQ(paid, money + CoinsShown(manager));
    // Asks for the same prize again by hand; the balance must stay at what the automatic claim
    // left.
    v->NET_fission_drop();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Balance(Account_UserType::money), paid) << "paid once";
}

}  // namespace

#endif
