// The sign-in week and day states, the wheel's angles and the video count,
// the mall's counts, the full-slots dialog's box, the backend's clock.

#include "data/AccountData.h"
#include "platform/core/Clock.h"
#include "store/UIBoxFullView.h"
#include "store/UILotteryView.h"
#include "store/UIMallView.h"
#include "store/UISignView.h"
#include "ui/UIBoxSlot.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// sign_days splits into a week and the days already signed in it. Below 7 the week starts at
// reward 101. From 7 on it starts at 108 and the day count is the remainder by 7, so 13 gives 6
// and 14 gives 0 with the same 108. A negative count is read as none signed.
TEST(SignWeek, FirstWeekUsesGroups101AndLaterWeeks108) {
    struct Case { int signDays, startId, allDay; };
    const Case cases[] = {{0, 101, 0}, {3, 101, 3}, {6, 101, 6}, {7, 108, 0}, {13, 108, 6}, {14, 108, 0}, {-2, 101, 0}};
    for (const Case& c : cases) {
        SignWeek w = SignWeekFor(c.signDays);
        EXPECT_EQ(w.startId, c.startId) << "sign_days " << c.signDays;
        EXPECT_EQ(w.allDay, c.allDay) << "sign_days " << c.signDays;
    }
}

// State 2 is a signed day, 1 the day that can be claimed now, 0 a day that cannot. With three days
// signed, day 4 is 1 until today's sign-in is done, then 0, so no second day opens on the same
// date.
TEST(SignWeek, DayStatesFollowTheSignedDaysAndToday) {
    // Three days signed: not signed today, then signed today.
    const int notToday[7] = {2, 2, 2, 1, 0, 0, 0};
    const int today[7] = {2, 2, 2, 0, 0, 0, 0};
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(SignDayState(d, 3, false), notToday[d - 1]) << "day " << d << ", not signed today";
        EXPECT_EQ(SignDayState(d, 3, true), today[d - 1]) << "day " << d << ", signed today";
    }
    EXPECT_EQ(SignDayState(1, 0, false), 1) << "a new week starts claimable at day one";
    // Six signed days leave the seventh claimable, the last day before the week rolls over.
    EXPECT_EQ(SignDayState(7, 6, false), 1);
}

// Eight prizes share the circle at 45° each. Prize 1 stops after four whole turns, 4 * 360 = 1440,
// and prize 8 stands seven places on, 1440 + 315 = 1755.
TEST(LotteryWheel, EveryPrizeRestsUnderThePointer) {
    EXPECT_EQ(LotteryTargetAngle(1), 1440);
    EXPECT_EQ(LotteryTargetAngle(8), 1755);
    for (int id = 1; id <= 8; ++id) {
        int a = LotteryTargetAngle(id);
        EXPECT_EQ(a % 360, 45 * (id - 1)) << "prize " << id;
        EXPECT_EQ(a % 5, 0) << "the 5° steps land exactly on prize " << id;
        EXPECT_GE(a, 3 * 360) << "at least three turns for prize " << id;
    }
}

// The allowance may come as a number or as numeric text, in an object or in an array of objects.
// Text that gives no allowance falls back to 3.
TEST(LotteryWheel, VideoAllowanceAndUse) {
    EXPECT_EQ(LotteryVideoAllowance(R"({"lottery_video_times":4})"), 4);
    EXPECT_EQ(LotteryVideoAllowance(R"({"lottery_video_times":"6"})"), 6);
    // The first element lacks the member and is passed over; the second gives 5 and ends the
    // search before the 9.
    EXPECT_EQ(LotteryVideoAllowance(R"([{"x":1},{"lottery_video_times":5},{"lottery_video_times":9}])"), 5);
    EXPECT_EQ(LotteryVideoAllowance("plain"), 3);
    EXPECT_EQ(LotteryVideoAllowance(""), 3);
    EXPECT_EQ(LotteryVideoAllowance("{broken"), 3);
    EXPECT_EQ(LotteryVideoAllowance(R"({"other":1})"), 3);

    EXPECT_EQ(LotteryVideosUsed(R"({"lottry":2})"), 2);
    // The used count falls back to 0, unlike the allowance's 3, so an account without a record has
    // used none.
    EXPECT_EQ(LotteryVideosUsed("[]"), 0);
    EXPECT_EQ(LotteryVideosUsed("{}"), 0);
    EXPECT_EQ(LotteryVideosUsed(R"({"lottery":2})"), 0) << "the member is spelled lottry";
}

TEST(MallCounts, BoughtCountsReadTheAccountsObjectAndSkipEmptyMembers) {
    struct Case { const char* text; std::map<int, int> bought; };
    // In the last row an empty key, an empty value and a key that is no number are each dropped,
    // while product 1 keeps its count of 3.
    const Case cases[] = {
        {"[]", {}},
        {"", {}},
        {"{}", {}},
        {R"({"1":3,"31":"2"})", {{1, 3}, {31, 2}}},
        {R"({"1":3,"":2,"5":"","x":1})", {{1, 3}}},
    };
    for (const Case& c : cases) EXPECT_EQ(MallBoughtOf(c.text), c.bought) << c.text;
    // Offer ids may mix numbers and numeric text; their order is kept.
    EXPECT_EQ(MallOfferOf("[11,\"14\",19]"), (std::vector<int>{11, 14, 19}));
    EXPECT_TRUE(MallOfferOf("not json").empty());
}

// What remains is the limit minus the bought count, held at zero: 3 - 2 = 1, and 3 - 7 gives 0. A
// product missing from the map counts as not bought.
TEST(MallCounts, AProductIsBuyableWhileBoughtIsBelowItsLimit) {
    MallProductConfig p;
    p.id = 1;
    p.limit = 3;
    EXPECT_EQ(MallRemaining(p, {}), 3) << "none bought ([])";
    EXPECT_EQ(MallRemaining(p, {{1, 2}}), 1);
    EXPECT_EQ(MallRemaining(p, {{1, 3}}), 0) << "bought up: the button hides";
    EXPECT_EQ(MallRemaining(p, {{1, 7}}), 0) << "never below zero";
    EXPECT_EQ(MallRemaining(p, {{2, 3}}), 3) << "another product's count";
    for (int page : {0, 1, 2}) EXPECT_TRUE(MallShelfPageClickable(page)) << page;
    for (int page : {-1, 3, 4}) EXPECT_FALSE(MallShelfPageClickable(page)) << page;
}

// The entry is written as id:count with any quotes around the count gone. An empty count, an empty
// object or an array yields an empty entry, meaning no box is offered.
TEST(BoxFull, TheOfferedBoxIsTheLastMemberOfTheDiscardObject) {
    struct Case { const char* text; const char* entry; };
    const Case cases[] = {
        {R"({"13005":1})", "13005:1"},
        {R"({"13001":1,"13004":"2"})", "13004:2"},
        {R"({"13005":""})", ""},
        {"{}", ""},
        {"", ""},
        {"[13005]", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DiscardBoxEntry(c.text), c.entry) << c.text;
}

TEST(ServerClock, BoxTimersFollowTheServersTimeNotTheDevicesDate) {
    // The fixed clock goes in before the account is built, because the account ties the server's
    // time to the clock as it stands at that moment.
    auto clock = std::make_shared<rt::FixedClock>(1700000000);
    rt::SetClock(clock);
    // The server's clock reads an hour behind the device's at login.
    AccountData a(R"({"code":"0","t":"1699996400","user":{"user_id":1}})");
    EXPECT_EQ(a.ServerNow(), 1699996400);
    clock->Advance(30);
    EXPECT_EQ(a.ServerNow(), 1699996430) << "time passing moves it on";
    // Set jumps the date without time having passed, whereas Advance lets 30 seconds go by; only
    // the latter may reach ServerNow.
    clock->Set(1700000000 + 86400);
    EXPECT_EQ(a.ServerNow(), 1699996430) << "setting the device's date moves nothing";
    clock->Set(1600000000);
    EXPECT_EQ(a.ServerNow(), 1699996430) << "nor does setting it back";
    AccountData none(R"({"code":"0","t":"soon","user":{"user_id":1}})");
    EXPECT_EQ(none.ServerNow(), 1600000000) << "no usable server time: the device clock";
    // The clock is shared by the whole process, so the fixed one must not stay for later tests.
    rt::SetClock(nullptr);
}

}  // namespace
