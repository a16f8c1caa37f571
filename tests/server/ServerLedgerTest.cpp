// The grant ledger: what the server opened for an account is redeemed at most
// once, whatever order the calls arrive in and however many arrive at once.
// Mission 1 of the fixture pays 100 coins for a win, 30 for a loss, and the
// video doubles either; a loss keeps the account on mission 1.

#include "ServerTestSupport.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace srvtest;

namespace {

// Sends start, end and collect calls in fixed orders and in parallel bursts, then compares the
// coins gained with what the granted collects should have paid. StartPlay opens a play, EndParams
// and CollectParams build the two calls that compete for its result, and AtOnce releases several
// of them together. Balances are read by logging in, which replaces the account's token. For that
// reason each test asks for Money only after its last call with the old token.
class ServerLedger : public ServerTest {
protected:
    // With eight worker threads the server can handle the calls of one burst side by side instead
    // of one after another.
    void Configure(srv::ServerSettings& s) override { s.threads = 8; }

    // The amount is only the client's claim. The server grants it if it matches what the play
    // opened, so 100 after a reported loss is refused.
    static Pairs CollectParams(const char* amount, const char* channel) {
        return {{"reward_item", "1000"}, {"reward_num", amount}, {"channel", channel}};
    }
    static Pairs EndParams(const std::string& playId, const char* win) {
        return {{"play_id", playId}, {"win", win}, {"stage", "0"}, {"kill", "1"}, {"item", "0"},
                {"exp", "1"}, {"reward_entities", ""}, {"drop_ids", ""}};
    }
    std::string StartPlay(const std::string& token) {
        Answer a = Encoded("game/start", token, {{"stage", "0"}});
        EXPECT_TRUE(a.Ok()) << a.text;
        return rt::MemberText(a.json, "play_id");
    }
    int64_t Money(const std::string& code) { return IntOf(Login(code).json["user"], "money"); }
    // Logs in; the token, and the coins held.
    std::pair<std::string, int64_t> Enter(const std::string& code) {
        Answer a = Login(code);
        EXPECT_TRUE(a.Ok()) << a.text;
        return {rt::MemberText(a.json, "token"), IntOf(a.json["user"], "money")};
    }

    // The same call from `n` devices at once; how many were granted.
    int AtOnce(int n, const std::function<std::pair<std::string, std::string>(int)>& call) {
        std::atomic<int> granted{0}, lost{0};
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        const int port = port_;
        for (int i = 0; i < n; ++i) {
            threads.emplace_back([&, i] {
                // The path and query are built before the barrier, so the time spent encoding does
                // not spread the sends apart.
                auto [path, query] = call(i);
                httplib::Client cli("127.0.0.1", port);
                // Each thread reports in and then spins until all `n` have done so; the posts then
                // leave as close together as threads allow.
                ++ready;
                while (ready.load() < n) std::this_thread::yield();
                auto res = cli.Post(path.c_str(), httplib::Headers{{"sKey", srv::kDefaultAccessKey}}, query, "application/json");
                if (!res) {
                    ++lost;
                    return;
                }
                auto j = rt::ParseJsonObject(res->body);
                if (j && rt::MemberText(*j, "code") == "0") ++granted;
            });
        }
        for (auto& t : threads) t.join();
        // A call without an answer may still have been granted, so the returned count means
        // something only when none was lost.
        EXPECT_EQ(lost.load(), 0);
        return granted.load();
    }
};

TEST_F(ServerLedger, AMatchResultIsCollectedOnceWhateverTheOrderOfEndAndCollect) {
    // One call of a sequence. An end uses only `win`; a collect leaves `win` empty and uses the
    // other three fields.
    struct Step {
        enum Kind { kEnd, kCollect } kind;
        const char* win = "";         // for the end
        const char* amount = "";      // for a collect
        const char* channel = "";
        bool granted = false;         // for a collect
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int64_t coins;  // gained in all
    };
    // In the last case the end reports a loss, so 100 is refused, 60 is granted as 30 doubled by
    // the video, and the plain 30 then finds the result spent: 60 coins in all. In the first three
    // the collect comes before the end, and the later end must not open the result again.
    const Case cases[] = {
        {"collect, end, collect again",
         {{Step::kCollect, "", "100", "", true}, {Step::kEnd, "1"}, {Step::kCollect, "", "100", "", false},
          {Step::kCollect, "", "200", "video", false}},
         100},
        {"video collect, end, plain collect",
         {{Step::kCollect, "", "200", "video", true}, {Step::kEnd, "1"}, {Step::kCollect, "", "100", "", false}},
         200},
        {"loss collected before its end, then the end says win",
         {{Step::kCollect, "", "30", "", true}, {Step::kEnd, "1"}, {Step::kCollect, "", "100", "", false}},
         30},
        {"end, collect, collect again",
         {{Step::kEnd, "1"}, {Step::kCollect, "", "100", "", true}, {Step::kCollect, "", "100", "", false},
          {Step::kCollect, "", "200", "video", false}},
         100},
        {"end narrows the collect to its verdict",
         {{Step::kEnd, "0"}, {Step::kCollect, "", "100", "", false}, {Step::kCollect, "", "60", "video", true},
          {Step::kCollect, "", "30", "", false}},
         60},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case gets a new account, so a win in one case cannot move the next off mission 1
        // or leave it a grant.
        std::string code = "order-" + std::to_string(n++);
        auto [t, before] = Enter(code);
        std::string play = StartPlay(t);
        int i = 0;
        for (const Step& s : c.steps) {
            if (s.kind == Step::kEnd) {
                Answer end = Encoded("game/play", t, EndParams(play, s.win));
                // The end has to succeed even when the result was already collected; only the
                // payment is one-time.
                EXPECT_TRUE(end.Ok()) << c.name << ", step " << i << ": " << end.text;
            } else {
                Answer got = Encoded("fission/vd", t, CollectParams(s.amount, s.channel));
                EXPECT_EQ(got.Ok(), s.granted) << c.name << ", step " << i << " (collect " << s.amount << "): " << got.text;
            }
            ++i;
        }
        EXPECT_EQ(Money(code) - before, c.coins) << c.name;
    }
}

TEST_F(ServerLedger, CollectsArrivingTogetherAreGrantedOnce) {
    std::string code = "together";
    auto [t, before] = Enter(code);
    const int kRounds = 10;
    for (int r = 0; r < kRounds; ++r) {
        std::string play = StartPlay(t);
        // Odd rounds end the play with a loss before the burst, even rounds collect while it is
        // still open, so both states face the same race.
        if (r % 2) {
            ASSERT_TRUE(Encoded("game/play", t, EndParams(play, "0")).Ok());
        }
        // Four devices collect the same loss at once, plain and doubled.
        int granted = AtOnce(4, [&](int i) {
            return std::make_pair(std::string("/fission/vd"),
                                  EncodedQuery(t, WithT(CollectParams(i % 2 ? "60" : "30", i % 2 ? "video" : ""))));
        });
        // Exactly one: zero would mean the calls blocked each other, two that the same result was
        // paid twice.
        EXPECT_EQ(granted, 1) << "round " << r;
    }
    int64_t gained = Money(code) - before;
    // Each round paid 30 or 60, never more than one of them.
    EXPECT_GE(gained, 30 * kRounds);
    // Either form may win a round, so only bounds are fixed: 300 coins if the plain one always
    // wins, 600 if the doubled one does.
    EXPECT_LE(gained, 60 * kRounds);
}

TEST_F(ServerLedger, AnEndRacingACollectNeverReopensIt) {
    std::string code = "race";
    auto [t, before] = Enter(code);
    const int kRounds = 10;
    for (int r = 0; r < kRounds; ++r) {
        std::string play = StartPlay(t);
        // The count is ignored because it would mix the end's success with the collect's. The end
        // reports a loss, so 30 is the right amount whether the collect arrives before or after
        // it.
        AtOnce(2, [&](int i) {
            if (i == 0) return std::make_pair(std::string("/game/play"), EncodedQuery(t, WithT(EndParams(play, "0"))));
            return std::make_pair(std::string("/fission/vd"), EncodedQuery(t, WithT(CollectParams("30", ""))));
        });
        // Whichever came first, the play's result is now spent.
        EXPECT_FALSE(Encoded("fission/vd", t, CollectParams("30", "")).Ok()) << "round " << r;
        // The doubled claim is tried as well, since a result reopened by the end could be taken in
        // either form.
        EXPECT_FALSE(Encoded("fission/vd", t, CollectParams("60", "video")).Ok()) << "round " << r;
    }
    // An exact sum: 10 rounds of 30 make 300, so no round was paid twice and none went unpaid.
    EXPECT_EQ(Money(code) - before, 30 * kRounds);
}

}  // namespace
