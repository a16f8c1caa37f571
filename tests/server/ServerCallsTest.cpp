// The rules of each game call against the fixture document.

#include "ServerTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace srvtest;

namespace {

// Helpers for driving whole steps of play. Play starts a match and ends it at once, and ClaimPrize
// answers a lottery draw with the exact entries of its prize. Tests that must end one play several
// times, or not at all, use StartPlay and EndParams on their own. Each test logs in under its own
// codes and follows the balances from the starting 1000 coins and 100 diamonds.
class ServerCalls : public ServerTest {
protected:
    // Only the result, the kills and the experience vary. The stage stays "0" even for an account
    // that has moved on, and the account's own stage still advances from win to win.
    Pairs EndParams(const std::string& playId, const char* win, const char* kill, const char* exp) {
        return {{"play_id", playId}, {"win", win}, {"stage", "0"}, {"kill", kill}, {"item", "1"},
                {"exp", exp}, {"reward_entities", "13001:1"}, {"drop_ids", ""}};
    }
    std::string StartPlay(const std::string& token) {
        Answer a = Encoded("game/start", token, {{"stage", "0"}});
        // EXPECT is used because ASSERT needs a function that returns void. A failed start is
        // recorded and the test goes on with whatever id it got.
        EXPECT_TRUE(a.Ok()) << a.text;
        return rt::MemberText(a.json, "play_id");
    }
    // The defaults fit together: two kills at 10 experience each allow exactly the claimed 20, so
    // nothing is clamped unless a test asks for it.
    Answer Play(const std::string& token, const char* win, const char* kill = "2", const char* exp = "20") {
        return Encoded("game/play", token, EndParams(StartPlay(token), win, kill, exp));
    }
    rt::Json User(const std::string& code) { return Login(code).json; }
    // The fixture's lottery: prize 1 is a drop group, prize n pays 10n coins.
    static std::string PrizeEntries(int id) { return id == 1 ? "" : "1000:" + std::to_string(id * 10); }
    // Goes with PrizeEntries: for a given prize exactly one of the two texts is filled, so a claim
    // names either coins or a drop group.
    static std::string PrizeDrops(int id) { return id == 1 ? "lot_x" : ""; }
    // The claim must repeat the drawn prize's own texts. Wrong entries are refused with 10003 and
    // leave the prize waiting, so a test can try a bad claim first and then this one.
    Answer ClaimPrize(const std::string& token, int id) {
        return Encoded("fission/drop", token, {{"reward_entities", PrizeEntries(id)}, {"drop_ids", PrizeDrops(id)},
                                               {"consume_entities", ""}, {"channel", "video:lottry"}});
    }
};

}  // namespace

TEST_F(ServerCalls, MatchEndGrantsExperienceBoxAndARedeemableCollect) {
    std::string t = TokenFor("match");
    Answer end = Play(t, "1", "2", "20.000000");
    ASSERT_TRUE(end.Ok()) << end.text;
    const rt::Json& user = end.json["user"];
    // 20 from kills (bounded by 2 kills x 10) + winExp 20 of mission 1.
    EXPECT_EQ(IntOf(user, "exp"), 40);
    EXPECT_EQ(IntOf(user, "max_score"), 40);
    EXPECT_EQ(IntOf(user, "stage"), 1);
    EXPECT_EQ(IntOf(user, "money"), 1000) << "coins are collected on the result page, not here";
    EXPECT_EQ(rt::Dump(user["box"][0][0]), "1");
    EXPECT_FALSE(end.json.contains("discard_box"));
    EXPECT_TRUE(end.json["user_achievement"].is_object());

    // Collect: only the mission's own amount, only once.
    EXPECT_EQ(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "30"}, {"channel", ""}}).Code(), "10006");
    // The channel decides the amount: a win on mission 1 is worth 100 plainly and 200 with a
    // video, so 100 sent with "video" is refused. The 30 tried above is what a loss pays.
    EXPECT_EQ(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "100"}, {"channel", "video"}}).Code(), "10006");
    Answer collect = Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "200"}, {"channel", "video"}});
    ASSERT_TRUE(collect.Ok()) << collect.text;
    EXPECT_EQ(IntOf(collect.json["user"], "money"), 1200);
    // Collecting with the video closes the plain collect too; one match cannot be paid in both
    // ways.
    EXPECT_EQ(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "100"}, {"channel", ""}}).Code(), "10006");
}

TEST_F(ServerCalls, MatchEndRefusalsAndTheLostEnd) {
    std::string t = TokenFor("refusals");
    // One play id serves all the refusals that follow. None of them ends the play, which is why
    // the valid end further down still succeeds with it.
    std::string play = StartPlay(t);
    EXPECT_EQ(Encoded("game/play", t, EndParams(play, "1", "4", "1")).Code(), "10003") << "more kills than enemies";
    // The result may be 0 or 1, and the experience may not be negative. Values that make no sense
    // give 10003, while an unknown or already ended play gives 10006.
    EXPECT_EQ(Encoded("game/play", t, EndParams(play, "2", "1", "1")).Code(), "10003");
    EXPECT_EQ(Encoded("game/play", t, EndParams(play, "1", "1", "-1")).Code(), "10003");
    EXPECT_EQ(Encoded("game/play", t, EndParams("made-up", "1", "1", "1")).Code(), "10006");
    // Huge claimed experience is clamped to the kills.
    Answer ok = Encoded("game/play", t, EndParams(play, "0", "1", "100000"));
    ASSERT_TRUE(ok.Ok()) << ok.text;
    // One kill is worth 10, so the claimed 100000 shrinks to 10. A loss adds no mission experience
    // and leaves the stage where it was.
    EXPECT_EQ(IntOf(ok.json["user"], "exp"), 10);
    EXPECT_EQ(IntOf(ok.json["user"], "stage"), 0);
    EXPECT_EQ(Encoded("game/play", t, EndParams(play, "0", "1", "1")).Code(), "10006") << "a play ends once";
    EXPECT_TRUE(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "30"}, {"channel", ""}}).Ok());

    // When the end never arrived, either result of the play can be collected.
    StartPlay(t);
    // The loss kept the account on mission 1, so the win amount is 100 again, and it is accepted
    // although no result was reported.
    EXPECT_TRUE(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "100"}, {"channel", ""}}).Ok());
}

TEST_F(ServerCalls, FullSlotsGiveADiscardBoxThatOpensOnce) {
    std::string t = TokenFor("boxes");
    Answer last;
    for (int i = 0; i < 4; ++i) {
        // Mission 1 (stage 0, 3, ...) holds a box; the others do not, so lose to stay on mission 1.
        last = Play(t, i == 0 ? "1" : "1");
        ASSERT_TRUE(last.Ok()) << last.text;
    }
    // Wins advance the mission: missions 1 and 3 hold boxes (13001 and 13002).
    int filled = 0;
    // Four wins pass through missions 1, 2, 3 and 1 again. Mission 2 holds no box, so three slots
    // are filled and one stays free; a free slot is an empty array.
    for (const auto& slot : last.json["user"]["box"]) filled += slot.empty() ? 0 : 1;
    EXPECT_EQ(filled, 3);
    // Fill the last slot and overflow.
    Answer more;
    // The wins go on with mission 2 (no box), mission 3 (fills the last slot) and mission 1, whose
    // box finds no room. That is the third round; the limit of six only ends the loop if no box
    // ever overflows.
    for (int i = 0; i < 6 && !more.json.contains("discard_box"); ++i) more = Play(t, "1");
    ASSERT_TRUE(more.json.contains("discard_box")) << more.text;
    const rt::Json& discard = more.json["discard_box"];
    ASSERT_EQ(discard.size(), 1u);
    std::string code = discard.begin().key();
    // The discarded box is keyed by its item code, which is 13000 plus the box id: 13001 stands
    // for box 1.
    std::string boxId = std::to_string(std::stoi(code) - 13000);
    // Index -1 names the discarded box instead of one of the slots. Opening it uses it up, so the
    // same request is then refused.
    Answer open = Encoded("box/open", t, {{"id", boxId}, {"index", "-1"}, {"channel", "video"}});
    ASSERT_TRUE(open.Ok()) << open.text;
    EXPECT_TRUE(open.json["rewards"].is_object());
    EXPECT_EQ(Encoded("box/open", t, {{"id", boxId}, {"index", "-1"}, {"channel", "video"}}).Code(), "10006");
}

TEST_F(ServerCalls, BoxOpeningHonoursTimerAndVideoCap) {
    // The cap is set before the restart so that the new server runs with it, and the token is
    // fetched afterwards.
    settings_.boxVideoPerDay = 1;
    RestartServer();
    std::string t = TokenFor("boxtimer");
    ASSERT_TRUE(Play(t, "1").Ok());  // box 1 (3600 s) into slot 0
    // A box that does not match the slot, or a slot that is empty, gives 10006. Index 7 lies
    // outside the four slots, 0 to 3, and is refused as a bad value with 10003.
    EXPECT_EQ(Encoded("box/open", t, {{"id", "2"}, {"index", "0"}, {"channel", "video"}}).Code(), "10006") << "wrong id";
    EXPECT_EQ(Encoded("box/open", t, {{"id", "1"}, {"index", "1"}, {"channel", "video"}}).Code(), "10006") << "empty slot";
    EXPECT_EQ(Encoded("box/open", t, {{"id", "1"}, {"index", "7"}, {"channel", "video"}}).Code(), "10003");
    // Without a video an unripe box stays shut, whatever the phone's clock says.
    for (const char* channel : {"", "money"}) {
        Answer plain = Encoded("box/open", t, {{"id", "1"}, {"index", "0"}, {"channel", channel}});
        EXPECT_EQ(plain.Code(), "10006") << "channel '" << channel << "'";
        EXPECT_EQ(plain.Message(), "宝箱尚未到开启时间");
    }
    // The refusals above left the box in its slot. This opening takes the day's one video, empties
    // slot 0 and adds the box's 50 coins to the starting 1000; the coins of the match itself are
    // still uncollected.
    Answer early = Encoded("box/open", t, {{"id", "1"}, {"index", "0"}, {"channel", "video"}});
    ASSERT_TRUE(early.Ok()) << early.text;
    EXPECT_EQ(IntOf(early.json["rewards"], "1000"), 50);
    EXPECT_TRUE(early.json["user"]["box"][0].empty());
    EXPECT_EQ(IntOf(early.json["user"], "money"), 1050);
    EXPECT_EQ(IntOf(early.json["user_video"]["detail"], "box"), 1);

    // Second early opening the same day exceeds the cap of 1.
    ASSERT_TRUE(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "100"}, {"channel", ""}}).Ok());
    ASSERT_TRUE(Play(t, "0").Ok());  // mission 2 holds no box; lose to stay there
    ASSERT_TRUE(Play(t, "1").Ok());  // mission 2 win -> stage 2
    ASSERT_TRUE(Play(t, "1").Ok());  // mission 3: box 2 (opens at once, open_time 0)
    ASSERT_TRUE(Play(t, "1").Ok());  // mission 1: box 1
    // Logging in again returns the whole account, so the slots can be read in one place. The test
    // goes on with the token of this login.
    Answer user = Login("boxtimer");
    t = rt::MemberText(user.json, "token");
    // The slot is searched by box id, so the test does not depend on which free slot the server
    // fills first.
    int slotOfBox1 = -1;
    for (int i = 0; i < 4; ++i)
        if (!user.json["user"]["box"][i].empty() && rt::Dump(user.json["user"]["box"][i][0]) == "1") slotOfBox1 = i;
    // Stops here if the box was not found: -1 sent as an index would mean the discarded box and
    // test something else.
    ASSERT_GE(slotOfBox1, 0);
    Answer capped = Encoded("box/open", t, {{"id", "1"}, {"index", std::to_string(slotOfBox1)}, {"channel", "video"}});
    // The limit code 10005 shows that the video was understood and the cap refused it; an unripe
    // box without a video gives 10006.
    EXPECT_EQ(capped.Code(), "10005");
    EXPECT_FALSE(capped.Message().empty());
}

TEST_F(ServerCalls, ThemeBuyChargesTheServerPrice) {
    std::string t = TokenFor("shop");
    // These cases run after the skin below is bought, with 1000 coins and 50 diamonds on the
    // account. The price is compared before the balance, so "2000:500" for a hero sold for coins
    // is a wrong price (10003) and not a lack of diamonds (10004). The refusals take nothing, as
    // the hero bought later for 500 still leaves 500.
    struct Case {
        const char* id;
        const char* consume;
        const char* code;
    } cases[] = {
        {"2", "1000:499", "10003"},   // not the price
        {"2", "2000:500", "10003"},   // wrong currency
        {"999", "1000:1", "10006"},   // no such theme
        {"1", "1000:0", "10005"},     // already owned
        {"3", "2000:80", "10004"},    // 100 diamonds... after the skin below only 50 remain
        {"4", "11005:5", "10004"},    // no fragments
        {"3001", "1000:0", "10006"},  // talent without a paid credit
    };
    // The price may carry a zero fraction: "50.0" counts as the 50 the server asks, leaving 50 of
    // the 100 diamonds.
    Answer skin = Encoded("theme/buy", t, {{"id", "1002"}, {"consume_entities", "2000:50.0"}});
    ASSERT_TRUE(skin.Ok()) << skin.text;
    EXPECT_EQ(IntOf(skin.json["user"], "diamond"), 50);
    for (const auto& c : cases) {
        Answer r = Encoded("theme/buy", t, {{"id", c.id}, {"consume_entities", c.consume}});
        EXPECT_EQ(r.Code(), c.code) << c.id << " " << c.consume << " " << r.text;
        EXPECT_FALSE(r.Message().empty());
    }
    Answer shortDiamonds = Encoded("theme/buy", t, {{"id", "3"}, {"consume_entities", "2000:80"}});
    EXPECT_EQ(shortDiamonds.Message(), "钻石不足");
    Answer hero = Encoded("theme/buy", t, {{"id", "2"}, {"consume_entities", "1000:500"}});
    ASSERT_TRUE(hero.Ok()) << hero.text;
    EXPECT_EQ(IntOf(hero.json["user"], "money"), 500);
    EXPECT_EQ(rt::Dump(hero.json["user"]["equip_themes"]["1"]), "1") << "buying does not equip";
    // The starting hero and the one just bought make two. The skin bought earlier is not counted.
    EXPECT_EQ(IntOf(hero.json["user_achievement"]["9"], "progress"), 2) << "heroes owned";
    Answer broke = Encoded("theme/buy", t, {{"id", "5"}, {"consume_entities", "1000:300"}});
    ASSERT_TRUE(broke.Ok());
    // Takes the last 50 diamonds, so the next skin at the same price fails for lack of them.
    EXPECT_EQ(Encoded("theme/buy", t, {{"id", "1102"}, {"consume_entities", "2000:50"}}).Ok(), true);
    EXPECT_EQ(Encoded("theme/buy", t, {{"id", "1202"}, {"consume_entities", "2000:50"}}).Message(), "钻石不足");
}

TEST_F(ServerCalls, TalentUnlockAndUpgradesNeedTheirPaidCredit) {
    std::string t = TokenFor("talent");
    // Talent 1 ("talent_1"): rows 101..103, level_max 3, coins 100/200/300.
    EXPECT_EQ(Plain("client/set", t, {{"key", "talent_1"}, {"val", "1"}, {"type", "string"}}).Code(), "10006") << "locked";
    // A talent is paid for in two steps: fission/deduct takes the coins and leaves a credit, and
    // the following call uses that credit. The purchase therefore names a price of 0, and the
    // balance of 900 shows that only the deduction was charged.
    ASSERT_TRUE(Encoded("fission/deduct", t, {{"item", "1000"}, {"num", "100"}}).Ok());
    Answer unlock = Encoded("theme/buy", t, {{"id", "3001"}, {"consume_entities", "1000:0"}});
    ASSERT_TRUE(unlock.Ok()) << unlock.text;
    EXPECT_EQ(IntOf(unlock.json["user"], "money"), 900);

    EXPECT_EQ(Plain("client/set", t, {{"key", "talent_1"}, {"val", "1"}, {"type", "string"}}).Code(), "10006") << "unpaid";
    // The 200 coins are the price in row 102. The attempt to jump to level 2 is refused without
    // using up the credit, so the correct step to level 1 succeeds with the same payment.
    ASSERT_TRUE(Encoded("fission/deduct", t, {{"item", "1000"}, {"num", "200"}}).Ok());
    EXPECT_EQ(Plain("client/set", t, {{"key", "talent_1"}, {"val", "2"}, {"type", "string"}}).Code(), "10006") << "skips a level";
    Answer up = Plain("client/set", t, {{"key", "talent_1"}, {"val", "1"}, {"type", "string"}});
    ASSERT_TRUE(up.Ok()) << up.text;
    EXPECT_EQ(rt::MemberText(up.json["user_client"], "talent_1"), "1");
    ASSERT_TRUE(Encoded("fission/deduct", t, {{"item", "1000"}, {"num", "300"}}).Ok());
    EXPECT_TRUE(Plain("client/set", t, {{"key", "talent_1"}, {"val", "2"}, {"type", "string"}}).Ok());
    // The unlock and two upgrades have used rows 101 to 103, so value 3 has no row left. A
    // deduction of 0 is accepted and does not get past that limit.
    ASSERT_TRUE(Encoded("fission/deduct", t, {{"item", "1000"}, {"num", "0"}}).Ok());
    EXPECT_EQ(Plain("client/set", t, {{"key", "talent_1"}, {"val", "3"}, {"type", "string"}}).Code(), "10005") << "at max";

    // The account has exactly 100 diamonds, so 101 is the smallest amount it cannot pay.
    Answer poor = Encoded("fission/deduct", t, {{"item", "2000"}, {"num", "101"}});
    EXPECT_EQ(poor.Code(), "10004");
    EXPECT_EQ(poor.Message(), "钻石不足");
    // A fragment item is not something this call deducts, so it is refused as a bad value and not
    // as a missing balance.
    EXPECT_EQ(Encoded("fission/deduct", t, {{"item", "11001"}, {"num", "1"}}).Code(), "10003");
}

TEST_F(ServerCalls, EquipNeedsAnOwnedHeroOrSkin) {
    std::string t = TokenFor("equip");
    EXPECT_EQ(Plain("theme/equip", t, {{"id", "2"}}).Code(), "10006");
    EXPECT_EQ(Plain("theme/equip", t, {{"id", "1002"}}).Code(), "10006");
    // The talent is bought first so that the refusal to equip it comes from its kind and not from
    // a lack of ownership.
    ASSERT_TRUE(Encoded("fission/deduct", t, {{"item", "1000"}, {"num", "100"}}).Ok());
    ASSERT_TRUE(Encoded("theme/buy", t, {{"id", "3001"}, {"consume_entities", "1000:0"}}).Ok());
    EXPECT_EQ(Plain("theme/equip", t, {{"id", "3001"}}).Code(), "10006") << "talents are not equipped";
    ASSERT_TRUE(Encoded("theme/buy", t, {{"id", "2"}, {"consume_entities", "1000:500"}}).Ok());
    Answer hero = Plain("theme/equip", t, {{"id", "2"}});
    ASSERT_TRUE(hero.Ok());
    // The whole text is compared to show that equipping hero 2 changes key "1" alone and the five
    // skin entries keep their starting values.
    EXPECT_EQ(rt::Dump(hero.json["user"]["equip_themes"]), R"({"1":2,"1000":1001,"1001":1101,"1002":1201,"1003":1301,"1004":1401})");
    ASSERT_TRUE(Encoded("theme/buy", t, {{"id", "1102"}, {"consume_entities", "2000:50"}}).Ok());
    Answer skin = Plain("theme/equip", t, {{"id", "1102"}});
    // Skin 1102 takes the place of 1101 under key "1001", and the hero chosen before stays
    // equipped.
    EXPECT_EQ(rt::Dump(skin.json["user"]["equip_themes"]["1001"]), "1102");
    EXPECT_EQ(rt::Dump(skin.json["user"]["equip_themes"]["1"]), "2");
}

TEST_F(ServerCalls, NicknamesAreStoredVerbatimAndBounded) {
    std::string t = TokenFor("nick");
    // These names hold characters with a meaning in SQL, JSON or form encoding. Each must come
    // back unchanged from the call itself, from a new login and from the ranking, so a missing
    // escape on one of those ways shows up.
    const char* names[] = {"'; DROP x;--", "a&b=c\"d%e", "小明 + 100%", "Robert'); --", "\\\"}{"};
    for (const char* name : names) {
        Answer r = Plain("user/auth", t, {{"nickname", name}, {"avatar", "headIcon_3"}, {"gender", "0"}, {"country", "中国"},
                                          {"province", ""}, {"city", ""}});
        ASSERT_TRUE(r.Ok()) << name << " " << r.text;
        EXPECT_EQ(rt::MemberText(r.json["user_base"], "nickname"), name);
        EXPECT_EQ(rt::MemberText(Login("nick").json["user_base"], "nickname"), name);
        t = rt::MemberText(Login("nick").json, "token");
        Answer rank = Encoded("ranking/get", t, {{"flag", "level"}, {"n", "50"}});
        EXPECT_EQ(rt::MemberText(rank.json["user_rank"], "nickname"), name);
    }
    // Thirteen characters are refused, while names of twelve, such as "Robert'); --", pass in the
    // loop above.
    EXPECT_EQ(Plain("user/auth", t, {{"nickname", "一二三四五六七八九十一二三"}, {"avatar", "headIcon_3"}}).Code(), "10003");
    // The tab is a control character and refuses the name; in the next call the name is fine and
    // the web address given as avatar is what gets refused.
    EXPECT_EQ(Plain("user/auth", t, {{"nickname", "tab\there"}, {"avatar", "headIcon_3"}}).Code(), "10003");
    EXPECT_EQ(Plain("user/auth", t, {{"nickname", "ok"}, {"avatar", "http://evil/x.png"}}).Code(), "10003");
    // Two spaces count as an empty name. The stored name, the last of the loop, stays, but the
    // call is not ignored: the avatar sent with it is changed.
    Answer keep = Plain("user/auth", t, {{"nickname", "  "}, {"avatar", "headIcon_1"}});
    ASSERT_TRUE(keep.Ok());
    EXPECT_EQ(rt::MemberText(keep.json["user_base"], "nickname"), names[4]) << "empty keeps the stored nickname";
    EXPECT_EQ(rt::MemberText(keep.json["user_base"], "avatar"), "headIcon_1");
}

TEST_F(ServerCalls, ClientStoreBoundsAndVerbatimValues) {
    std::string t = TokenFor("store");
    Answer r = Plain("client/set", t, {{"key", "Sign_Time"}, {"val", "2026:12:23 & ' \" %"}, {"type", "string"}});
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(rt::MemberText(r.json["user_client"], "Sign_Time"), "2026:12:23 & ' \" %");
    EXPECT_FALSE(r.json.contains("user")) << "only changed sections are sent";
    // A key of 65 characters, a value of 257 and an empty key are all refused. They must store
    // nothing, or the count of keys below would come out wrong.
    EXPECT_EQ(Plain("client/set", t, {{"key", std::string(65, 'k')}, {"val", "1"}, {"type", "string"}}).Code(), "10003");
    EXPECT_EQ(Plain("client/set", t, {{"key", "k"}, {"val", std::string(257, 'v')}, {"type", "string"}}).Code(), "10003");
    EXPECT_EQ(Plain("client/set", t, {{"key", ""}, {"val", "1"}, {"type", "string"}}).Code(), "10003");
    // With Sign_Time from above, these 63 keys make 64. The next new key is refused with the limit
    // code, while writing to an existing key adds none and still passes.
    for (int i = 0; i < 63; ++i) ASSERT_TRUE(Plain("client/set", t, {{"key", "k" + std::to_string(i)}, {"val", "1"}, {"type", "string"}}).Ok());
    EXPECT_EQ(Plain("client/set", t, {{"key", "one-too-many"}, {"val", "1"}, {"type", "string"}}).Code(), "10005");
    EXPECT_TRUE(Plain("client/set", t, {{"key", "k0"}, {"val", "2"}, {"type", "string"}}).Ok()) << "overwriting is fine";
}

TEST_F(ServerCalls, MallBuyFollowsOfferLimitsAndPrices) {
    std::string t = TokenFor("mall");
    Answer login = Login("mall");
    t = rt::MemberText(login.json, "token");
    // A copy, since it is read again after other calls have been answered.
    const rt::Json offer = login.json["user_mall"]["suipian_products"];
    int notOffered = 0;
    // The products on offer are chosen by the server, so the test looks through ids 11 to 18 for
    // one that is missing. If all were offered, the assertion below would stop the test before it
    // sent id 0.
    for (int id = 11; id <= 18 && !notOffered; ++id) {
        bool in = false;
        for (const auto& v : offer) in = in || v.get<int>() == id;
        if (!in) notOffered = id;
    }
    ASSERT_NE(notOffered, 0);
    EXPECT_EQ(Encoded("mall/buy", t, {{"id", std::to_string(notOffered)}, {"consume_entities", "1000:0"}, {"channel", "money"}}).Code(), "10006");
    // Product 3 costs 20 diamonds, and 2 is refused as a wrong price. The purchase that follows
    // takes the diamonds from 100 to 80, which shows that the refusal charged nothing.
    EXPECT_EQ(Encoded("mall/buy", t, {{"id", "3"}, {"consume_entities", "2000:2"}, {"channel", "money"}}).Code(), "10003");
    Answer buy = Encoded("mall/buy", t, {{"id", "3"}, {"consume_entities", "2000:20"}, {"channel", "money"}});
    ASSERT_TRUE(buy.Ok()) << buy.text;
    EXPECT_EQ(rt::Dump(buy.json["rewards"]), R"({"11001":5})");
    EXPECT_EQ(IntOf(buy.json["user"], "diamond"), 80);
    // The reward is named 11001 in the answer but is held under key "1" in the account's items.
    EXPECT_EQ(IntOf(buy.json["user"]["items"], "1"), 5);
    EXPECT_EQ(IntOf(buy.json["user_mall"]["buyed"], "3"), 1);
    std::string fragment = std::to_string(offer[0].get<int>());
    // The offered fragment costs nothing and may be bought once, so the same request sent again
    // meets the limit.
    ASSERT_TRUE(Encoded("mall/buy", t, {{"id", fragment}, {"consume_entities", "1000:0"}, {"channel", "money"}}).Ok());
    Answer limit = Encoded("mall/buy", t, {{"id", fragment}, {"consume_entities", "1000:0"}, {"channel", "money"}});
    EXPECT_EQ(limit.Code(), "10005");
    EXPECT_FALSE(limit.Message().empty());
    EXPECT_TRUE(Encoded("mall/buy", t, {{"id", "21"}, {"consume_entities", "1000:200"}, {"channel", "money"}}).Ok()) << "shelf 3";
}

TEST_F(ServerCalls, MallRefreshIsCappedPerDay) {
    // Set before the restart, so the new server allows two refreshes a day and the third below is
    // refused.
    settings_.mallRefreshPerDay = 2;
    RestartServer();
    std::string t = TokenFor("refresh");
    for (int i = 0; i < 2; ++i) {
        Answer r = Encoded("mall/refresh", t, {{"consume_entities", ""}, {"channel", "video"}});
        ASSERT_TRUE(r.Ok()) << r.text;
        EXPECT_EQ(r.json["user_mall"]["suipian_products"].size(), 6u);
        EXPECT_EQ(IntOf(r.json["user_video"]["detail"], "mall_refresh"), i + 1);
    }
    EXPECT_EQ(Encoded("mall/refresh", t, {{"consume_entities", ""}, {"channel", "video"}}).Code(), "10005");
    // The day's refreshes are already used up, yet the answer is 10003: the price is checked
    // before the cap.
    EXPECT_EQ(Encoded("mall/refresh", t, {{"consume_entities", "1000:5"}, {"channel", "video"}}).Code(), "10003");
}

TEST_F(ServerCalls, SignInOncePerDayWithItsDoubling) {
    std::string t = TokenFor("sign");
    // A wrong reward is refused without using up the day, so the correct sign-in right after it
    // succeeds.
    EXPECT_EQ(Encoded("sign/sign", t, {{"reward_item", "1000"}, {"reward_num", "9999"}, {"video", "0"}}).Code(), "10003");
    Answer s = Encoded("sign/sign", t, {{"reward_item", "1000"}, {"reward_num", "100"}, {"video", "0"}});
    ASSERT_TRUE(s.Ok()) << s.text;
    EXPECT_EQ(rt::Dump(s.json["rewards"]), R"({"1000":100})");
    EXPECT_EQ(IntOf(s.json["user_sign"], "sign_days"), 1);
    EXPECT_EQ(IntOf(s.json["user"], "money"), 1100);
    // The reward named here is the right one for the second day; it is refused only because the
    // day has not changed.
    Answer again = Encoded("sign/sign", t, {{"reward_item", "2000"}, {"reward_num", "20"}, {"video", "0"}});
    EXPECT_EQ(again.Code(), "10005");
    EXPECT_EQ(again.Message(), "今日已签到");
    // SignIsCheck is "1": one doubling of that reward, once.
    EXPECT_TRUE(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "100"}, {"channel", "video"}}).Ok());
    // The doubling was used by the call above, so the same request no longer finds anything to
    // pay.
    EXPECT_EQ(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "100"}, {"channel", "video"}}).Code(), "10006");
}

TEST_F(ServerCalls, LotteryDrawsAndClaims) {
    std::string t = TokenFor("lottery");
    // No draw has been made, so there is no prize to claim, however plausible its entries look.
    EXPECT_EQ(Encoded("fission/drop", t, {{"reward_entities", "1000:80"}, {"drop_ids", ""}, {"consume_entities", ""}, {"channel", "video:lottry"}}).Code(), "10006");
    for (int i = 0; i < 3; ++i) {
        Answer d = Encoded("lottery/lottery", t, {{"consume_entities", "1000:0"}, {"channel", "video"}});
        ASSERT_TRUE(d.Ok()) << d.text;
        int id = d.json["lottery_id"].get<int>();
        ASSERT_GE(id, 1);
        ASSERT_LE(id, 8);
        EXPECT_EQ(IntOf(d.json["user_video"]["detail"], "lottry"), i + 1);
        EXPECT_EQ(IntOf(d.json["user_lottery"], "prize"), id) << "the phone learns what waits";
        EXPECT_EQ(Encoded("fission/drop", t, {{"reward_entities", "1000:99999"}, {"drop_ids", PrizeDrops(id)}, {"consume_entities", ""}, {"channel", "video:lottry"}}).Code(), "10003");
        Answer claim = ClaimPrize(t, id);
        ASSERT_TRUE(claim.Ok()) << claim.text;
        // Prize 1 names no coins itself; its drop group pays 5. The other prizes pay ten times
        // their number, so prize 8 gives 80.
        EXPECT_EQ(IntOf(claim.json["rewards"], "1000"), id == 1 ? 5 : id * 10);
        EXPECT_EQ(IntOf(claim.json["user_lottery"], "prize"), 0);
        EXPECT_EQ(ClaimPrize(t, id).Code(), "10006");
    }
    Answer out = Encoded("lottery/lottery", t, {{"consume_entities", "1000:0"}, {"channel", "video"}});
    EXPECT_EQ(out.Code(), "11000");
    EXPECT_EQ(out.Message(), "今日次数已用完");
    // A wrong price for a draw comes back under the lottery's own code 11000, not under 10003 as
    // in the mall.
    EXPECT_EQ(Encoded("lottery/lottery", t, {{"consume_entities", "2000:1"}, {"channel", "video"}}).Code(), "11000");
    int64_t diamonds = 100;
    // Five draws at 20 use up the starting 100 diamonds. Each prize is claimed inside the loop
    // because a waiting prize would block the next draw.
    for (int i = 0; i < 5; ++i) {
        Answer paid = Encoded("lottery/lottery", t, {{"consume_entities", "2000:20"}, {"channel", "video"}});
        ASSERT_TRUE(paid.Ok()) << paid.text;
        EXPECT_EQ(IntOf(paid.json["user"], "diamond"), diamonds - 20);
        Answer claim = ClaimPrize(t, paid.json["lottery_id"].get<int>());
        ASSERT_TRUE(claim.Ok()) << claim.text;
        // The balance is read from the claim's answer, so a prize that paid diamonds would be
        // carried into the next round's sum. That is also why the check for too few diamonds below
        // is conditional.
        diamonds = IntOf(claim.json["user"], "diamond");
    }
    if (diamonds < 20) {
        Answer poor = Encoded("lottery/lottery", t, {{"consume_entities", "2000:20"}, {"channel", "video"}});
        EXPECT_EQ(poor.Code(), "11000");
        EXPECT_EQ(poor.Message(), "钻石不足");
    }
}

// Paid draws one after another without claiming: the first is charged, the
// others refused while its prize waits, and that prize outlives the session
// (the game died mid-spin) to be claimed once at the next opening.
TEST_F(ServerCalls, ALotteryPrizeWaitsForItsClaimAndNothingChargedIsLost) {
    std::string t = TokenFor("wheel");
    Answer first = Encoded("lottery/lottery", t, {{"consume_entities", "2000:20"}, {"channel", "video"}});
    ASSERT_TRUE(first.Ok()) << first.text;
    const int id = first.json["lottery_id"].get<int>();
    EXPECT_EQ(IntOf(first.json["user"], "diamond"), 80);
    // A paid draw and a free video draw are both tried while the prize waits. Neither may charge
    // diamonds or take a video, which the login below confirms with 80 diamonds and no video
    // count.
    for (const char* price : {"2000:20", "1000:0"}) {
        for (int i = 0; i < 8; ++i) {
            Answer again = Encoded("lottery/lottery", t, {{"consume_entities", price}, {"channel", "video"}});
            ASSERT_EQ(again.Code(), "11000") << price;
            EXPECT_EQ(again.Message(), "上次抽中的奖品还未领取，请先领取");
        }
    }
    // The next session finds the prize on the account.
    Answer relog = Login("wheel");
    t = rt::MemberText(relog.json, "token");
    EXPECT_EQ(IntOf(relog.json["user"], "diamond"), 80) << "one draw charged";
    EXPECT_FALSE(relog.json["user_video"]["detail"].contains("lottry")) << "no video draw taken";
    ASSERT_EQ(IntOf(relog.json["user_lottery"], "prize"), id);
    // Read before the claim: the prize has been drawn but not paid, so the difference after the
    // next login is the prize alone, even though a second claim was tried.
    const int64_t money = IntOf(relog.json["user"], "money");
    Answer claim = ClaimPrize(t, id);
    ASSERT_TRUE(claim.Ok()) << claim.text;
    EXPECT_EQ(ClaimPrize(t, id).Code(), "10006") << "paid once";
    Answer after = Login("wheel");
    EXPECT_EQ(IntOf(after.json["user"], "money"), money + (id == 1 ? 5 : id * 10));
    EXPECT_EQ(IntOf(after.json["user_lottery"], "prize"), 0);
    t = rt::MemberText(after.json, "token");
    EXPECT_TRUE(Encoded("lottery/lottery", t, {{"consume_entities", "2000:20"}, {"channel", "video"}}).Ok()) << "drawing again";
}

TEST_F(ServerCalls, AchievementsClaimLevelByLevel) {
    std::string t = TokenFor("ach");
    // Fixture kinds: 1 counts wins, 3 counts matches played.
    EXPECT_EQ(Plain("achievement/getRewards", t, {{"type", "3"}}).Code(), "10006") << "no match played yet";
    // A kind that does not exist gives the same answer as one that is not yet earned.
    EXPECT_EQ(Plain("achievement/getRewards", t, {{"type", "77"}}).Code(), "10006");
    Answer lost = Play(t, "0");
    ASSERT_TRUE(lost.Ok());
    EXPECT_FALSE(lost.json["user_achievement"].contains("1")) << "a loss is not a win";
    Answer claim = Plain("achievement/getRewards", t, {{"type", "3"}});
    ASSERT_TRUE(claim.Ok()) << claim.text;
    EXPECT_EQ(IntOf(claim.json["user_achievement"]["3"], "level"), 1);
    EXPECT_EQ(IntOf(claim.json["user_achievement"]["3"], "progress"), 1) << "progress is cumulative";
    // The first level of kind 3 pays 10 coins. The coins of the lost match are not in this balance
    // because nobody has collected them.
    EXPECT_EQ(IntOf(claim.json["user"], "money"), 1010);
    EXPECT_EQ(Plain("achievement/getRewards", t, {{"type", "3"}}).Code(), "10006") << "level 2 needs 3";
    // Playing and losing moves kind 3 only, so kind 1 has nothing to claim until the win below.
    EXPECT_EQ(Plain("achievement/getRewards", t, {{"type", "1"}}).Code(), "10006");
    ASSERT_TRUE(Play(t, "1").Ok());
    EXPECT_TRUE(Plain("achievement/getRewards", t, {{"type", "1"}}).Ok());
}

TEST_F(ServerCalls, LevelRewardPaysTheReachedLevelOnce) {
    std::string t = TokenFor("levels");
    // With nothing due the call still succeeds and returns the reward text of level 1. Only the
    // unchanged 100 diamonds show that nothing was paid, so the text alone is no proof of a
    // payment.
    Answer none = Plain("fission/levelreward", t, {});
    ASSERT_TRUE(none.Ok());
    EXPECT_EQ(rt::MemberText(none.json, "rewards"), "2000:10");
    EXPECT_EQ(IntOf(none.json["user"], "diamond"), 100) << "nothing due";
    // A call that paid nothing opens no doubling either.
    EXPECT_EQ(Encoded("fission/vd", t, {{"reward_item", "2000"}, {"reward_num", "10"}, {"channel", "video"}}).Code(), "10006");
    // Win three matches of mission 1..3: 20+20, 20+30... enough for level 2 (100).
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Play(t, "1", "3", "30").Ok());
    Answer user = Login("levels");
    t = rt::MemberText(user.json, "token");
    ASSERT_EQ(IntOf(user.json["user"], "level"), 2) << user.json["user"].dump();
    // A win raises the level but not level_rewarded. The gap between the two is what the next call
    // pays, after which both stand at 2.
    EXPECT_EQ(IntOf(user.json["user"], "level_rewarded"), 1);
    Answer due = Plain("fission/levelreward", t, {});
    ASSERT_TRUE(due.Ok());
    EXPECT_EQ(rt::MemberText(due.json, "rewards"), "1000:200");
    EXPECT_EQ(IntOf(due.json["user"], "level_rewarded"), 2);
    EXPECT_TRUE(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "200"}, {"channel", "video"}}).Ok()) << "the doubling";
    Answer twice = Plain("fission/levelreward", t, {});
    EXPECT_TRUE(twice.Ok());
    // The second call pays nothing: the balance differs from the first answer by just the 200 of
    // the doubling collected in between.
    EXPECT_EQ(IntOf(twice.json["user"], "money"), IntOf(due.json["user"], "money") + 200);
}

TEST_F(ServerCalls, LevelRewardForTheShownTierRefusesOneNotReachedOrPaid) {
    std::string t = TokenFor("tiers");
    // Logging in again reads the balance without touching the level reward.
    auto money = [&] {
        Answer a = Login("tiers");
        t = rt::MemberText(a.json, "token");
        return IntOf(a.json["user"], "money");
    };
    const int64_t start = money();
    struct Case {
        const char* level;
        const char* code;
        const char* message;
    };
    // Level 1 is paid from the start; level 2 is not reached yet.
    for (const Case& k : {Case{"1", "10005", "段位奖励已领取"}, Case{"2", "10006", "段位未达到"}, Case{"x", "10003", ""}}) {
        Answer a = Plain("fission/levelreward", t, {{"level", k.level}});
        EXPECT_EQ(a.Code(), k.code) << "level " << k.level;
        // An empty message in the table means that the text is not checked for that case.
        if (*k.message) {
            EXPECT_EQ(a.Message(), k.message) << "level " << k.level;
        }
    }
    EXPECT_EQ(money(), start) << "a refusal grants nothing";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Play(t, "1", "3", "30").Ok());
    t = rt::MemberText(Login("tiers").json, "token");
    // The matches' coins collected plainly, so no video collect can take the doubling's place.
    for (const char* coins : {"100", "150", "200"})
        Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", coins}, {"channel", ""}});
    // Taken after the matches' coins are in, so the differences measured from here come from the
    // level reward and its doubling alone.
    const int64_t reached = money();
    Answer paid = Plain("fission/levelreward", t, {{"level", "2"}});
    ASSERT_TRUE(paid.Ok()) << paid.text;
    EXPECT_EQ(rt::MemberText(paid.json, "rewards"), "1000:200");
    EXPECT_EQ(IntOf(paid.json["user"], "money"), reached + 200);
    Answer again = Plain("fission/levelreward", t, {{"level", "2"}});
    EXPECT_EQ(again.Code(), "10005") << "a retry after a lost answer is told it was paid";
    EXPECT_EQ(Plain("fission/levelreward", t, {{"level", "1"}}).Code(), "10005") << "a passed tier";
    EXPECT_EQ(money(), reached + 200);
    // The doubling opened by the paid claim is still there after the refusal, once.
    EXPECT_TRUE(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "200"}, {"channel", "video"}}).Ok());
    EXPECT_EQ(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "200"}, {"channel", "video"}}).Code(), "10006");
    // The reward and its doubling, 200 each; the refused claims and the second doubling added
    // nothing.
    EXPECT_EQ(money(), reached + 400);
}

namespace {
// The fixture with kills worth 300 experience, so one win climbs levels.
class ServerCallsBigWins : public ServerCalls {
    // The fixture is copied into the test's own directory and changed there, because other tests
    // read the original. The document is read whole before the same path is emptied and rewritten,
    // and configDir is pointed at the copy at the end.
    void Configure(srv::ServerSettings& s) override {
        std::string dir = dir_ + "/config";
        std::filesystem::create_directories(dir);
        for (const auto& f : std::filesystem::directory_iterator(FixtureConfigDir()))
            std::filesystem::copy_file(f.path(), dir + "/" + f.path().filename().string());
        std::ifstream in(dir + "/config.json");
        auto doc = rt::ParseJsonObject(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(doc);
        for (auto& r : (*doc)["roleConfig"]) r["killExp"] = 300;
        std::ofstream(dir + "/config.json", std::ios::trunc) << rt::Dump(*doc);
        s.configDir = dir;
    }
};
}  // namespace

// Fixture levels: 2 pays 1000:200, 3 2000:30, 4 1000:400, 5 2000:50; level n
// needs 100n experience. Wins take the account 1 → 3 and then 3 → 5.
TEST_F(ServerCallsBigWins, EveryLevelOneWinClimbsIsPaidOnceOneAtATimeOrTogether) {
    struct Paid {
        int64_t money, diamond;
    };
    // Each round plays the same two climbs with a fresh account, so both ways of claiming start
    // from level 1 and must end with the same payments.
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "claimed together" : "claimed one at a time");
        const std::string code = together ? "climb-all" : "climb-one";
        std::string t = TokenFor(code);
        auto balance = [&] {
            Answer a = Login(code);
            t = rt::MemberText(a.json, "token");
            return Paid{IntOf(a.json["user"], "money"), IntOf(a.json["user"], "diamond")};
        };
        // The level in "from" is already paid, so the rewards listed are those of the levels from
        // + 1 up to "to".
        struct Climb {
            const char* exp;
            int64_t from, to;
            std::vector<std::string> rewards;  // each level's, in order
        };
        // Three kills at 300 allow 900 experience, so the claimed 280 and 680 both pass without
        // being clamped.
        const Climb climbs[] = {{"280", 1, 3, {"1000:200", "2000:30"}}, {"680", 3, 5, {"1000:400", "2000:50"}}};
        for (const Climb& climb : climbs) {
            Answer won = Play(t, "1", "3", climb.exp);
            ASSERT_TRUE(won.Ok()) << won.text;
            ASSERT_EQ(IntOf(won.json["user"], "level"), climb.to);
            EXPECT_EQ(IntOf(won.json["user"], "level_rewarded"), climb.from);
            // Read after the win and before the claims. The win's own coins stay uncollected, so
            // they cannot blur the difference.
            Paid before = balance(), due{0, 0};
            // The first digit tells coins (1000) from diamonds (2000), and the amount starts after
            // the four digits and the colon. The first climb gives 200 coins and 30 diamonds.
            for (const std::string& r : climb.rewards) (r[0] == '1' ? due.money : due.diamond) += std::stoll(r.substr(5));
            if (together) {
                Answer a = Plain("fission/levelreward", t, {{"level", std::to_string(climb.to)}});
                ASSERT_TRUE(a.Ok()) << a.text;
                // Naming the highest level pays all levels up to it, but the answer shows the last
                // reward only. The earlier ones are proved by the balances compared below.
                EXPECT_EQ(rt::MemberText(a.json, "rewards"), climb.rewards.back());
                EXPECT_EQ(IntOf(a.json["user"], "level_rewarded"), climb.to);
                EXPECT_EQ(Plain("fission/levelreward", t, {{"level", std::to_string(climb.to)}}).Code(), "10005");
            } else {
                // Without a level each call pays the lowest unpaid one, so the first climb gives
                // level 2 and then level 3, and level_rewarded moves up by one each time.
                for (size_t i = 0; i < climb.rewards.size(); ++i) {
                    Answer a = Plain("fission/levelreward", t, {});
                    ASSERT_TRUE(a.Ok()) << a.text;
                    EXPECT_EQ(rt::MemberText(a.json, "rewards"), climb.rewards[i]);
                    EXPECT_EQ(IntOf(a.json["user"], "level_rewarded"), climb.from + 1 + static_cast<int64_t>(i));
                }
                Answer none = Plain("fission/levelreward", t, {});
                EXPECT_TRUE(none.Ok()) << "nothing left: the last reward's text again";
                EXPECT_EQ(rt::MemberText(none.json, "rewards"), climb.rewards.back());
            }
            Paid after = balance();
            EXPECT_EQ(after.money - before.money, due.money) << "every level paid, once";
            EXPECT_EQ(after.diamond - before.diamond, due.diamond);
        }
        // Each paid level opened its own doubling, the skipped-over level 4's too.
        EXPECT_TRUE(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "400"}, {"channel", "video"}}).Ok());
        // Both rounds have paid level 4 once, so its doubling of 400 can be collected a single
        // time whichever way it was claimed.
        EXPECT_EQ(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", "400"}, {"channel", "video"}}).Code(), "10006");
    }
}

TEST_F(ServerCalls, RankingOrdersByTotalExperience) {
    std::string a = TokenFor("rank-a");
    std::string b = TokenFor("rank-b");
    // The third player has no experience. With it the request for two entries really cuts the
    // list.
    TokenFor("rank-c");
    ASSERT_TRUE(Play(b, "1", "3", "30").Ok());
    ASSERT_TRUE(Play(a, "0", "1", "10").Ok());
    Answer r = Encoded("ranking/get", a, {{"flag", "level"}, {"n", "2"}});
    ASSERT_TRUE(r.Ok()) << r.text;
    ASSERT_EQ(r.json["rank_list"].size(), 2u);
    // Player b won with 30 from kills and 20 from the mission, which makes 50. Player a lost with
    // one kill, has 10 and comes second, although its account was created first.
    EXPECT_EQ(IntOf(r.json["rank_list"][0], "score"), 50);
    EXPECT_EQ(IntOf(r.json["rank_list"][0], "rank"), 1);
    // The list leaves the openid empty, so a player does not learn the identifiers of others.
    EXPECT_EQ(rt::MemberText(r.json["rank_list"][0], "openid"), "");
    EXPECT_EQ(IntOf(r.json["user_rank"], "score"), 10);
    EXPECT_EQ(IntOf(r.json["user_rank"], "rank"), 2);
    // Reading the ranking changes nothing on the account, and the answer carries none of these
    // account sections.
    for (const char* s : {"user", "user_base", "user_mall"}) EXPECT_FALSE(r.json.contains(s)) << s;
    EXPECT_EQ(Encoded("ranking/get", a, {{"flag", "level"}, {"n", "x"}}).Code(), "10003");
}
