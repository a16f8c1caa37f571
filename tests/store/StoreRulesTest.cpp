// The sign-in week and day states, the wheel's angles and the video count.

#include "store/UILotteryView.h"
#include "store/UISignView.h"

#include <gtest/gtest.h>

namespace {

TEST(SignWeek, FirstWeekUsesGroups101AndLaterWeeks108) {
    struct Case { int signDays, startId, allDay; };
    const Case cases[] = {{0, 101, 0}, {3, 101, 3}, {6, 101, 6}, {7, 108, 0}, {13, 108, 6}, {14, 108, 0}, {-2, 101, 0}};
    for (const Case& c : cases) {
        SignWeek w = SignWeekFor(c.signDays);
        EXPECT_EQ(w.startId, c.startId) << "sign_days " << c.signDays;
        EXPECT_EQ(w.allDay, c.allDay) << "sign_days " << c.signDays;
    }
}

TEST(SignWeek, DayStatesFollowTheSignedDaysAndToday) {
    // Three days signed: not signed today, then signed today.
    const int notToday[7] = {2, 2, 2, 1, 0, 0, 0};
    const int today[7] = {2, 2, 2, 0, 0, 0, 0};
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(SignDayState(d, 3, false), notToday[d - 1]) << "day " << d << ", not signed today";
        EXPECT_EQ(SignDayState(d, 3, true), today[d - 1]) << "day " << d << ", signed today";
    }
    EXPECT_EQ(SignDayState(1, 0, false), 1) << "a new week starts claimable at day one";
    EXPECT_EQ(SignDayState(7, 6, false), 1);
}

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

TEST(LotteryWheel, VideoAllowanceAndUse) {
    EXPECT_EQ(LotteryVideoAllowance(R"({"lottery_video_times":4})"), 4);
    EXPECT_EQ(LotteryVideoAllowance(R"({"lottery_video_times":"6"})"), 6);
    EXPECT_EQ(LotteryVideoAllowance(R"([{"x":1},{"lottery_video_times":5},{"lottery_video_times":9}])"), 5);
    EXPECT_EQ(LotteryVideoAllowance("plain"), 3);
    EXPECT_EQ(LotteryVideoAllowance(""), 3);
    EXPECT_EQ(LotteryVideoAllowance("{broken"), 3);
    EXPECT_EQ(LotteryVideoAllowance(R"({"other":1})"), 3);

    EXPECT_EQ(LotteryVideosUsed(R"({"lottry":2})"), 2);
    EXPECT_EQ(LotteryVideosUsed("[]"), 0);
    EXPECT_EQ(LotteryVideosUsed("{}"), 0);
    EXPECT_EQ(LotteryVideosUsed(R"({"lottery":2})"), 0) << "the member is spelled lottry";
}

}  // namespace
