// The main screens' calls against the document the game ships, so the
// server's reading of it (prices, missions, sign-in rows, lottery) is checked
// on the real thing, not only on the fixture.

#include "ServerTestSupport.h"

using namespace srvtest;

namespace {

// Runs the fixture's server on the shipped configuration instead of the test one, and skips where
// that is not present.
class ShippedDocument : public ServerTest {
protected:
    void SetUp() override {
        std::string dir = ARENA_SERVER_CONTENT_CONFIG;
        // Checked before the base SetUp, so a skipped test starts no server.
        if (!std::filesystem::exists(dir + "/config.json")) GTEST_SKIP() << "content/config not present";
        ServerTest::SetUp();
    }
    // Called from ServerTest::SetUp before the start, so these values replace the fixture's
    // directory and balances.
    void Configure(srv::ServerSettings& s) override {
        s.configDir = ARENA_SERVER_CONTENT_CONFIG;
        s.startMoney = 100000;
        s.startDiamond = 1000;
    }
    // A table may be an array or a string holding the array's text; both come back as an array.
    // The result is a copy, and name must be a key of doc.
    rt::Json Table(const rt::Json& doc, const char* name) {
        const rt::Json& v = doc[name];
        return v.is_string() ? *rt::ParseJsonArray(v.get<std::string>()) : v;
    }
};

}  // namespace

// One account goes through all the steps in order, so balances, ownership and the token carry over
// from one to the next. The amounts sent are mostly read from the document's own rows, so a
// changed price or reward there is followed without editing the test.
TEST_F(ShippedDocument, LobbyMatchAndStoreCallsWork) {
    Answer login = Login("shipped");
    ASSERT_TRUE(login.Ok()) << login.text.substr(0, 300);
    std::string t = rt::MemberText(login.json, "token");
    std::string v = rt::MemberText(login.json, "table_version");
    // The token is sent twice and the version under two names; the server has to accept the
    // repeated key.
    Answer table = Send("/config/table", "token=" + t + "&token=" + t + "&version=" + v + "&v=" + v);
    ASSERT_TRUE(table.Ok());
    const rt::Json& doc = table.json["configs"];

    // New account: every hero has an equipped skin, the lobby hero is owned.
    const rt::Json& user = login.json["user"];
    // Looks for the keys "1000" to "1004".
    for (int r = 0; r <= 4; ++r) EXPECT_TRUE(user["equip_themes"].contains(std::to_string(1000 + r)));
    EXPECT_TRUE(Plain("theme/equip", t, {{"id", rt::MemberText(user["equip_themes"], "1")}}).Ok());

    // A won match on mission 1, then its coins.
    rt::Json mission1 = Table(doc, "mission")[0];
    Answer start = Encoded("game/start", t, {{"stage", "0"}});
    ASSERT_TRUE(start.Ok());
    // play_id ties this result to the start above, and the rewards come from the same mission row,
    // so the two calls must stay in this order.
    Answer end = Encoded("game/play", t, {{"play_id", rt::MemberText(start.json, "play_id")}, {"win", "1"}, {"stage", "0"},
                                          {"kill", "1"}, {"item", "0"}, {"exp", "10"},
                                          {"reward_entities", rt::MemberText(mission1, "reward_entities")},
                                          {"drop_ids", rt::MemberText(mission1, "drop_ids")}});
    ASSERT_TRUE(end.Ok()) << end.text;
    EXPECT_TRUE(Encoded("fission/vd", t, {{"reward_item", "1000"}, {"reward_num", rt::MemberText(mission1, "win")}, {"channel", ""}}).Ok());

    // Sign-in day 1 with the row the client reads.
    rt::Json row101;
    for (const auto& r : Table(doc, "rewards"))
        if (rt::MemberText(r, "id") == "101") row101 = r;
    Answer sign = Encoded("sign/sign", t, {{"reward_item", rt::MemberText(row101, "reward_item")},
                                          {"reward_num", rt::MemberText(row101, "reward_num")}, {"video", "0"}});
    EXPECT_TRUE(sign.Ok()) << sign.text;

    // A video draw and its claim.
    Answer draw = Encoded("lottery/lottery", t, {{"consume_entities", "1000:0"}, {"channel", "video"}});
    ASSERT_TRUE(draw.Ok()) << draw.text;
    // lottery_id counts from 1 and the array from 0: id 3 reads element 2.
    rt::Json slot = Table(doc, "lottery")[static_cast<size_t>(draw.json["lottery_id"].get<int>() - 1)];
    std::string item = rt::MemberText(slot, "reward_item");
    // Entities are written item:amount. A slot without an item sends an empty text here and relies
    // on its reward_ids alone.
    Answer claim = Encoded("fission/drop", t, {{"reward_entities", item.empty() ? "" : item + ":" + rt::MemberText(slot, "reward_num")},
                                              {"drop_ids", rt::MemberText(slot, "reward_ids")}, {"consume_entities", ""},
                                              {"channel", "video:lottry"}});
    EXPECT_TRUE(claim.Ok()) << claim.text;

    // Mall: every fixed product with its own price text.
    for (const auto& p : Table(doc, "mall_product")) {
        int id = std::stoi(rt::MemberText(p, "id"));
        // Higher ids are left out here; those offered to this account are bought in the loop
        // further down.
        if (id > 3) continue;
        // The price is read under the table's key consume_entiies and sent as consume_entities.
        Answer buy = Encoded("mall/buy", t, {{"id", std::to_string(id)}, {"consume_entities", rt::MemberText(p, "consume_entiies")}, {"channel", "money"}});
        EXPECT_TRUE(buy.Ok()) << id << " " << buy.text;
    }
    Answer offer = Login("shipped");
    // The second login brings the current offer and its token, which the remaining calls use.
    t = rt::MemberText(offer.json, "token");
    for (const auto& id : offer.json["user_mall"]["suipian_products"]) {
        for (const auto& p : Table(doc, "mall_product"))
            if (rt::MemberText(p, "id") == rt::TextForm(id)) {
                // Ids are compared in text form, so a number in one place matches a string in the
                // other. An offered id without a row is passed over.
                Answer buy = Encoded("mall/buy", t, {{"id", rt::TextForm(id)}, {"consume_entities", rt::MemberText(p, "consume_entiies")}, {"channel", "money"}});
                EXPECT_TRUE(buy.Ok()) << rt::TextForm(id) << " " << buy.text;
            }
    }

    // First talent: pay its level-1 price, unlock, then one upgrade.
    rt::Json talent;
    for (const auto& r : Table(doc, "theme"))
        if (rt::MemberText(r, "type") == "2001") {
            talent = r;
            // Stops at the first row of this type, so table order decides which talent is used.
            break;
        }
    int kind = std::stoi(rt::MemberText(talent, "role_type"));
    auto price = [&](int level) {
        for (const auto& u : Table(doc, "talentUpgrade"))
            if (rt::MemberText(u, "id") == std::to_string(kind * 100 + level)) return u;
        return rt::Json();
    };
    rt::Json u1 = price(1), u2 = price(2);
    // The price is paid by this call; the theme/buy after it names an amount of 0. The deduction
    // is asserted because the unlock depends on it.
    ASSERT_TRUE(Encoded("fission/deduct", t, {{"item", rt::MemberText(u1, "consume_entity")}, {"num", rt::MemberText(u1, "consume_amount")}}).Ok());
    EXPECT_TRUE(Encoded("theme/buy", t, {{"id", rt::MemberText(talent, "id")}, {"consume_entities", "1000:0"}}).Ok());
    ASSERT_TRUE(Encoded("fission/deduct", t, {{"item", rt::MemberText(u2, "consume_entity")}, {"num", rt::MemberText(u2, "consume_amount")}}).Ok());
    // The upgrade is a client/set on the talent's prefab key, sent after the level-2 price has
    // been deducted.
    EXPECT_TRUE(Plain("client/set", t, {{"key", rt::MemberText(talent, "prefab")}, {"val", "1"}, {"type", "string"}}).Ok());

    // The row count comes from the first login's app_setting, as text.
    Answer rank = Encoded("ranking/get", t, {{"flag", "level"}, {"n", rt::MemberText(login.json["app_setting"], "RankList")}});
    EXPECT_TRUE(rank.Ok());
    EXPECT_TRUE(Plain("fission/levelreward", t, {}).Ok());
}
