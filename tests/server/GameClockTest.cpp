// Rules that depend on the clock, driven through the call layer with a chosen "now".

#include "CallLayerTest.h"

using namespace srvtest;

namespace {

// Takes the time as an argument of each call, so a test can step over a day change or an expiry
// without waiting. One token is held at a time and added to each call while it is set; logging in
// as another player replaces it.
class GameClock : public CallLayerTest {
protected:
    void SetUp() override {
        CallLayerTest::SetUp();
        // A skip or a failed assertion in the base leaves only the base's SetUp, so without this
        // check Start would run with no configuration or database.
        if (IsSkipped() || HasFatalFailure()) return;
        // Offset 0 puts the day change at UTC midnight, where kDay0 lies.
        settings_.dayUtcOffsetMinutes = 0;
        settings_.startDiamond = 100;
        Start();
    }
    // The same time goes in as the "t" parameter and as the server's clock, so the two cannot
    // disagree. An answer that is not a JSON object is recorded as a failure and becomes an empty
    // object.
    rt::Json Call(const std::string& path, const Pairs& pairs, int64_t now) {
        srv::Params p;
        if (!token_.empty()) p.Add("token", token_);
        p.Add("t", std::to_string(now));
        for (const auto& [k, v] : pairs) p.Add(k, v);
        srv::Reply r = game_->Handle(path, p, "127.0.0.1", now);
        auto j = rt::ParseJsonObject(r.body);
        EXPECT_TRUE(j) << r.body;
        return j ? *j : rt::Json::object();
    }
    rt::Json Login(const std::string& code, int64_t now) {
        // Cleared first so that the login does not carry the previous player's token.
        token_.clear();
        rt::Json a = Call("user/login", {{"code", code}}, now);
        token_ = rt::MemberText(a, "token");
        return a;
    }

    // 19676 days of 86400 seconds after the epoch, which is 2023-11-15.
    static constexpr int64_t kDay0 = 1700006400;  // a UTC midnight
    std::string token_;
};

}  // namespace

TEST_F(GameClock, SignInOpensAgainOnTheNextServerDay) {
    Login("signer", kDay0 + 100);
    EXPECT_EQ(rt::MemberText(Call("sign/sign", {{"reward_item", "1000"}, {"reward_num", "100"}, {"video", "0"}}, kDay0 + 200), "code"), "0");
    // This is the last second of the first day; one second later, at kDay0 + 86400, the same
    // request is accepted.
    EXPECT_EQ(rt::MemberText(Call("sign/sign", {{"reward_item", "2000"}, {"reward_num", "20"}, {"video", "0"}}, kDay0 + 86399), "code"), "10005");
    rt::Json day2 = Call("sign/sign", {{"reward_item", "2000"}, {"reward_num", "20"}, {"video", "0"}}, kDay0 + 86400);
    EXPECT_EQ(rt::MemberText(day2, "code"), "0") << day2.dump();
    EXPECT_EQ(IntOf(day2["user_sign"], "sign_days"), 2);
    // A missed day does not reset the count: day 3 is skipped, day 4 claims row 103.
    rt::Json day4 = Call("sign/sign", {{"reward_item", "1000"}, {"reward_num", "300"}, {"video", "0"}}, kDay0 + 3 * 86400);
    EXPECT_EQ(rt::MemberText(day4, "code"), "0") << day4.dump();
}

TEST_F(GameClock, TheAccountSaysWhetherTodayIsSignedByTheServersDay) {
    // The server's day starts at 16:00 UTC; kDay0 + 17 h is already day 2 there.
    settings_.dayUtcOffsetMinutes = 8 * 60;
    // The call layer is made from the settings in Start, so a changed offset needs a second Start.
    // The store is already open and stays.
    Start();
    // Both dates are compared as the server wrote them, so the result does not depend on the test
    // machine's time zone.
    auto signedToday = [](const rt::Json& answer) {
        return rt::MemberText(answer["user_sign"], "sign_date") == rt::MemberText(answer["user_video"], "date");
    };
    rt::Json fresh = Login("dates", kDay0 + 3600);
    EXPECT_EQ(rt::MemberText(fresh["user_sign"], "sign_date"), "");
    EXPECT_FALSE(signedToday(fresh));
    rt::Json signedIn = Call("sign/sign", {{"reward_item", "1000"}, {"reward_num", "100"}, {"video", "0"}}, kDay0 + 3700);
    ASSERT_EQ(rt::MemberText(signedIn, "code"), "0") << signedIn.dump();
    EXPECT_EQ(rt::MemberText(signedIn["user_sign"], "sign_date"), "2023-11-15");
    // The answer carries user_sign only; the video date is today's, from the login.
    EXPECT_EQ(rt::MemberText(signedIn["user_sign"], "sign_date"), rt::MemberText(fresh["user_video"], "date"));
    // 15:00 UTC is 23:00 on the server's clock, still the day of the sign-in.
    EXPECT_TRUE(signedToday(Login("dates", kDay0 + 15 * 3600)));
    // Same UTC date, next server day: open again, and the server agrees.
    rt::Json next = Login("dates", kDay0 + 17 * 3600);
    EXPECT_FALSE(signedToday(next)) << next.dump();
    rt::Json again = Call("sign/sign", {{"reward_item", "2000"}, {"reward_num", "20"}, {"video", "0"}}, kDay0 + 17 * 3600 + 5);
    EXPECT_EQ(rt::MemberText(again, "code"), "0") << again.dump();
    EXPECT_EQ(rt::MemberText(again["user_sign"], "sign_date"), "2023-11-16");
}

TEST_F(GameClock, DailyCountersAndOfferResetAtTheDayChange) {
    Login("daily", kDay0 + 10);
    // The fixture allows three video draws a day, so this loop uses them up and the draw after it
    // is refused.
    for (int i = 0; i < 3; ++i) {
        rt::Json d = Call("lottery/lottery", {{"consume_entities", "1000:0"}, {"channel", "video"}}, kDay0 + 20 + i);
        ASSERT_EQ(rt::MemberText(d, "code"), "0") << d.dump();
        // Each prize claimed before the next draw (fixture: prize 1 is a drop group, n pays 10n coins).
        int id = d["lottery_id"].get<int>();
        rt::Json claim = Call("fission/drop", {{"reward_entities", id == 1 ? "" : "1000:" + std::to_string(10 * id)},
                                               {"drop_ids", id == 1 ? "lot_x" : ""}, {"consume_entities", ""},
                                               {"channel", "video:lottry"}}, kDay0 + 20 + i);
        ASSERT_EQ(rt::MemberText(claim, "code"), "0") << claim.dump();
    }
    EXPECT_EQ(rt::MemberText(Call("lottery/lottery", {{"consume_entities", "1000:0"}, {"channel", "video"}}, kDay0 + 30), "code"), "11000");
    rt::Json offer = Call("client/get", {}, kDay0 + 40);
    rt::Json bought = Call("mall/buy", {{"id", "1"}, {"consume_entities", "1000:0"}, {"channel", "money"}}, kDay0 + 50);
    ASSERT_EQ(rt::MemberText(bought, "code"), "0") << bought.dump();
    EXPECT_EQ(IntOf(bought["user_mall"]["buyed"], "1"), 1);

    rt::Json next = Call("lottery/lottery", {{"consume_entities", "1000:0"}, {"channel", "video"}}, kDay0 + 86400 + 5);
    ASSERT_EQ(rt::MemberText(next, "code"), "0") << next.dump();
    EXPECT_EQ(IntOf(next["user_video"]["detail"], "lottry"), 1);
    EXPECT_EQ(IntOf(next["user_lottery"], "day_video_times"), 1);
    // The total keeps counting over the day change, three draws yesterday and one today, while the
    // daily counts above restart at 1.
    EXPECT_EQ(IntOf(next["user_lottery"], "video_times"), 4);
    EXPECT_EQ(rt::MemberText(next["user_mall"], "buyed"), "[]") << "the day change sends the reset mall";
    EXPECT_EQ(rt::MemberText(next["user_video"], "date"), "2023-11-16");
}

TEST_F(GameClock, BoxesOpenFreelyOnceTheirTimeHasRun) {
    settings_.boxVideoPerDay = 0;
    Start();
    Login("opener", kDay0);
    // The box is earned when the play ends at kDay0 + 60, so its 3600 seconds are over at kDay0 +
    // 3660. Counted from the start at kDay0 + 1, the attempt at 3659 would already succeed.
    rt::Json start = Call("game/start", {{"stage", "0"}}, kDay0 + 1);
    rt::Json end = Call("game/play", {{"play_id", rt::MemberText(start, "play_id")}, {"win", "1"}, {"stage", "0"}, {"kill", "0"},
                                      {"item", "0"}, {"exp", "0"}, {"reward_entities", ""}, {"drop_ids", ""}}, kDay0 + 60);
    ASSERT_EQ(rt::MemberText(end, "code"), "0") << end.dump();
    // Box 1 needs 3600 s; with no video allowance it cannot open early.
    EXPECT_EQ(rt::MemberText(Call("box/open", {{"id", "1"}, {"index", "0"}, {"channel", "video"}}, kDay0 + 3659), "code"), "10005");
    rt::Json open = Call("box/open", {{"id", "1"}, {"index", "0"}, {"channel", "video"}}, kDay0 + 3660);
    EXPECT_EQ(rt::MemberText(open, "code"), "0") << open.dump();
}

TEST_F(GameClock, TokensExpireWithoutUseAndSlideWithUse) {
    settings_.tokenTtlSeconds = 7 * 86400;
    Login("expiry", kDay0);
    EXPECT_EQ(rt::MemberText(Call("client/get", {}, kDay0 + 6 * 86400), "code"), "0");
    // That use moved the expiry on: six more days are fine.
    EXPECT_EQ(rt::MemberText(Call("client/get", {}, kDay0 + 12 * 86400), "code"), "0");
    // The last use was on day 12, so seven days carry the token to day 19 and day 20 is too late.
    EXPECT_EQ(rt::MemberText(Call("client/get", {}, kDay0 + 20 * 86400), "code"), "10001");
}

TEST_F(GameClock, PaidCreditsLapse) {
    Login("credit", kDay0);
    // Talent 2 unlocks for 100 diamonds (its upgrade row 201).
    ASSERT_EQ(rt::MemberText(Call("fission/deduct", {{"item", "2000"}, {"num", "100"}}, kDay0 + 4), "code"), "0");
    // Paid at second 4 and used 601 seconds later, one second past the limit. The purchase carries
    // a price of 0 because the deduction before it was the payment.
    EXPECT_EQ(rt::MemberText(Call("theme/buy", {{"id", "3002"}, {"consume_entities", "1000:0"}}, kDay0 + 4 + 601), "code"), "10006")
        << "the credit lapsed after ten minutes";
    // A new player is needed because the first has spent the 100 starting diamonds. This one buys
    // 59 seconds after paying.
    Login("credit2", kDay0 + 700);
    ASSERT_EQ(rt::MemberText(Call("fission/deduct", {{"item", "2000"}, {"num", "100"}}, kDay0 + 701), "code"), "0");
    EXPECT_EQ(rt::MemberText(Call("theme/buy", {{"id", "3002"}, {"consume_entities", "1000:0"}}, kDay0 + 760), "code"), "0");
}
