// Transport rules every call shares: access key, token, both body forms,
// path collapsing, size caps and malformed input.

#include "ServerTestSupport.h"
#include <random>

using namespace srvtest;

namespace {
// Checks the rules that apply before and around the individual calls, mostly by the code in the
// answer: 10001 for a token that is not live, 10002 for the access key, 10003 for malformed
// parameters, 10005 for a limit reached, 10006 for something the account cannot claim, 10404 for a
// path that is not offered. Plain and Encoded build a normal call in one of the two body forms,
// while Raw and Send take the path and parameters as written. Two small fixtures further down
// change one server setting each.
class ServerProtocol : public ServerTest {};
}  // namespace

TEST_F(ServerProtocol, LoginCreatesTheAccountWithCompleteSections) {
    Answer a = Login("nimb_1700000000_12345");
    ASSERT_TRUE(a.Ok()) << a.text;
    // These members travel as strings even where the value is a number or a truth value, as with
    // "false" below.
    for (const char* m : {"day_first", "token", "table_version", "city_deny", "t"})
        EXPECT_TRUE(a.json[m].is_string()) << m;
    EXPECT_EQ(rt::MemberText(a.json, "city_deny"), "false");
    EXPECT_EQ(rt::MemberText(a.json, "table_version"), server_.ConfigVersion());
    for (const char* s : {"app_setting", "user", "user_base", "user_invite", "user_sign", "user_lottery", "user_share",
                          "user_video", "user_mall", "user_achievement"})
        EXPECT_TRUE(a.json[s].is_object()) << s;
    // With nothing stored yet the section is an empty array, unlike the other sections, which are
    // objects from the start.
    EXPECT_EQ(rt::MemberText(a.json, "user_client"), "[]");

    const rt::Json& user = a.json["user"];
    EXPECT_EQ(IntOf(user, "money"), 1000);
    EXPECT_EQ(IntOf(user, "level"), 1);
    EXPECT_EQ(IntOf(user, "level_rewarded"), 1);
    EXPECT_EQ(user["box"].size(), 4u);
    // Each of the six values equipped here must also be in get_themes on the next line: a new
    // account wears only what it owns.
    EXPECT_EQ(rt::Dump(user["equip_themes"]), R"({"1":1,"1000":1001,"1001":1101,"1002":1201,"1003":1301,"1004":1401})");
    EXPECT_EQ(rt::Dump(user["get_themes"]), "[1,1001,1101,1201,1301,1401]");
    EXPECT_EQ(rt::MemberText(a.json["user_base"], "nickname"), "神秘玩家");
    EXPECT_EQ(rt::MemberText(a.json["user_base"], "avatar"), "headIcon_0");
    EXPECT_EQ(rt::MemberText(a.json["user_base"], "country"), "中国");
    EXPECT_EQ(a.json["user_mall"]["suipian_products"].size(), 6u);
    EXPECT_EQ(rt::MemberText(a.json["app_setting"], "MatckTime"), "1:3");
    std::string token = rt::MemberText(a.json, "token");
    // A URL-safe Base64 character carries 6 bits, so 22 is the shortest length that holds 128
    // bits; 21 would give 126.
    EXPECT_GE(token.size(), 22u);
    // None of these characters needs percent-encoding, so the token can be placed in a query as it
    // is.
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
}

TEST_F(ServerProtocol, SecondLoginKeepsTheAccountAndReplacesTheToken) {
    Answer first = Login("device-a", {{"nickname", "阿强"}});
    std::string oldToken = rt::MemberText(first.json, "token");
    EXPECT_EQ(rt::MemberText(first.json["user_base"], "nickname"), "阿强");
    Answer second = Login("device-a");
    ASSERT_TRUE(second.Ok());
    EXPECT_EQ(IntOf(second.json["user"], "user_id"), IntOf(first.json["user"], "user_id"));
    EXPECT_EQ(IntOf(second.json["user"], "login_times"), 2);
    EXPECT_EQ(rt::MemberText(second.json, "day_first"), "0");
    EXPECT_EQ(rt::MemberText(second.json["user_base"], "nickname"), "阿强") << "empty login values never overwrite";
    // An account has one live token: the second login ended the first one's, and the next line
    // shows the same call passing with the new one.
    EXPECT_EQ(Plain("theme/equip", oldToken, {{"id", "1"}}).Code(), "10001");
    EXPECT_TRUE(Plain("theme/equip", rt::MemberText(second.json, "token"), {{"id", "1"}}).Ok());
    EXPECT_NE(IntOf(Login("device-b").json["user"], "user_id"), IntOf(first.json["user"], "user_id"));
}

TEST_F(ServerProtocol, EveryPathChecksTheAccessKey) {
    std::string token = TokenFor("k");
    for (const char* path : {"/user/login", "/config/table", "/theme/equip", "//fission/vd", "/game/start", "/ranking/get"}) {
        // The token is live, so for the calls that need one the access key is the only thing
        // wrong.
        std::string q = PlainQuery(token, {{"code", "k"}, {"id", "1"}});
        Answer wrong = Raw(path, q, q, "ArenaDevKey02");
        EXPECT_EQ(wrong.Code(), "10002") << path;
        EXPECT_FALSE(wrong.Message().empty());
        // The last argument leaves the key header out altogether; the answer must be the same as
        // for a wrong key.
        Answer missing = Raw(path, q, q, "", false);
        EXPECT_EQ(missing.Code(), "10002") << path;
    }
}

TEST_F(ServerProtocol, CallsNeedALiveTokenOfTheirOwn) {
    std::string a = TokenFor("player-a");
    std::string b = TokenFor("player-b");
    // An empty token, an unknown one, a live one with a character added, and one far too long. The
    // third shows that a matching beginning is not enough.
    for (const std::string& bad : {std::string(), std::string("nope"), a + "x", std::string(300, 'A')}) {
        Answer r = Plain("theme/equip", bad, {{"id", "1"}});
        EXPECT_EQ(r.Code(), "10001") << bad;
    }
    // A play belongs to its player: another token cannot end it.
    Answer start = Encoded("game/start", a, {{"stage", "0"}});
    ASSERT_TRUE(start.Ok()) << start.text;
    std::string playId = rt::MemberText(start.json, "play_id");
    Answer foreign = Encoded("game/play", b, {{"play_id", playId}, {"win", "1"}, {"stage", "0"}, {"kill", "1"}, {"item", "0"},
                                              {"exp", "5"}, {"reward_entities", ""}, {"drop_ids", ""}});
    // The refusal must also leave the play open, which the owner's successful end right after
    // confirms.
    EXPECT_EQ(foreign.Code(), "10006");
    Answer own = Encoded("game/play", a, {{"play_id", playId}, {"win", "1"}, {"stage", "0"}, {"kill", "1"}, {"item", "0"},
                                          {"exp", "5"}, {"reward_entities", ""}, {"drop_ids", ""}});
    EXPECT_TRUE(own.Ok()) << own.text;
}

TEST_F(ServerProtocol, BothBodyFormsAndTheAddressFallbackReachTheSameCall) {
    std::string token = TokenFor("forms");
    EXPECT_TRUE(Plain("theme/equip", token, {{"id", "1001"}}).Ok());
    EXPECT_TRUE(Encoded("theme/equip", token, {{"id", "1001"}}).Ok());
    // Empty body: parameters from the address.
    Answer fallback = Raw("/theme/equip", PlainQuery(token, WithT({{"id", "1001"}})), "");
    EXPECT_TRUE(fallback.Ok()) << fallback.text;
    // Body wins over the address when both are present.
    Answer bodyWins = Raw("/theme/equip", PlainQuery(token, WithT({{"id", "99999"}})), PlainQuery(token, WithT({{"id", "1001"}})));
    EXPECT_TRUE(bodyWins.Ok()) << bodyWins.text;
    // '+' is never a space: the encoded form's Base64 carries it.
    EXPECT_TRUE(Encoded("client/set", token, {{"key", "k"}, {"val", "a+b c"}, {"type", "string"}}).Ok());
    Answer got = Plain("client/get", token, {});
    // The value holds both a plus sign and a space, so confusing the two in either direction would
    // change it.
    EXPECT_EQ(rt::MemberText(got.json["user_client"], "k"), "a+b c");
}

TEST_F(ServerProtocol, RepeatedSlashesRouteAlike) {
    std::string token = TokenFor("slashes");
    for (const char* path : {"/fission/vd", "//fission/vd", "///fission//vd"}) {
        Answer r = Send(path, EncodedQuery(token, WithT({{"reward_item", "1000"}, {"reward_num", "1"}, {"channel", ""}})));
        // 10006 can only come from the call itself; a path that was not recognised would have
        // answered 10404.
        EXPECT_EQ(r.Code(), "10006") << path << " reached the handler (nothing to collect)";
    }
}

TEST_F(ServerProtocol, UnofferedAndUnknownPathsAnswerJson) {
    std::string token = TokenFor("paths");
    // These paths are known but switched off: the HTTP status stays 200 and only the code refuses.
    // The made-up path further down gets the same code with status 404.
    for (const char* path : {"theme/fission", "fission/share", "game/revival", "treasure/click", "/attr/upgrade"}) {
        Answer r = Encoded(path, token, {{"id", "1"}});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.Code(), "10404") << path;
    }
    Answer unknown = Plain("no/such/call", token, {});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.Code(), "10404");
    // A GET on a path meant for POST must fail too, but still with a JSON body.
    auto get = client_->Get("/user/login");
    ASSERT_TRUE(get);
    EXPECT_NE(get->status, 200);
    EXPECT_TRUE(rt::ParseJsonObject(get->body)) << get->body;
}

TEST_F(ServerProtocol, OversizedBodiesAreRefusedWithJson) {
    std::string token = TokenFor("big");
    // 17 * 1024 is 17408 bytes of value alone, which is over the body limit.
    std::string q = PlainQuery(token, WithT({{"key", "k"}, {"val", std::string(17 * 1024, 'x')}}));
    Answer r = Raw("/client/set", "", q);
    EXPECT_EQ(r.status, 413);
    EXPECT_NE(r.Code(), "0");
    EXPECT_TRUE(Plain("client/get", token, {}).Ok()) << "the server goes on";
}

TEST_F(ServerProtocol, MalformedInputIsRefusedNeverCrashes) {
    std::string token = TokenFor("garbage");
    std::string t = "token=" + token;
    // The `_r` bodies fail at successive layers: nothing after the name, too short, no Base64, a
    // repeated name, a number where a string belongs, no JSON, broken UTF-8. The rest damage the
    // plain form in similar ways. The last one is given its length because a string literal would
    // otherwise end at its first zero byte.
    const std::string bodies[] = {
        t + "&_r=",
        t + "&_r=abc",
        t + "&_r=abcd%%%%",
        t + "&_r=abcd" + srv::Base64Encode("{\"t\":\"1\",\"id\":\"1\",\"id\":\"2\"}"),
        t + "&_r=abcd" + srv::Base64Encode("{\"t\":\"1\",\"id\":5}"),
        t + "&_r=abcd" + srv::Base64Encode("not json"),
        t + "&_r=abcd" + srv::Base64Encode("{\"id\":\"\xff\xfe\"}"),
        t + "&id=1&id=2",
        t + "&id=%FF",
        t + "&id=1.5",
        t + "&id=-1",
        t + "&id=99999999999999999999999",
        t + "&id=' OR 1=1 --",
        "&&&===&&",
        std::string("\0\0\0", 3),
    };
    // Fifteen bodies on four paths make 60 refusals, each needing both a code and a message.
    for (const auto& body : bodies) {
        for (const char* path : {"/theme/equip", "/theme/buy", "/mall/buy", "/box/open"}) {
            Answer r = Raw(path, "", body);
            EXPECT_NE(r.Code(), "0") << path << " " << body;
            EXPECT_FALSE(r.Message().empty()) << path << " " << body;
        }
    }
    // The same token still works, so the refused calls neither ended the session nor stopped the
    // server.
    Answer after = Plain("client/get", token, {});
    EXPECT_TRUE(after.Ok());
}

TEST_F(ServerProtocol, TableCallServesTheDocumentItsVersionNames) {
    Answer login = Login("table");
    std::string token = rt::MemberText(login.json, "token");
    std::string v = rt::MemberText(login.json, "table_version");
    // This call sends token and version twice. Equal copies are accepted here, while the last
    // check shows that two different tokens are malformed input.
    std::string q = "token=" + token + "&token=" + token + "&version=" + v + "&v=" + v;
    Answer r = Send("/config/table", q);
    ASSERT_TRUE(r.Ok()) << r.text.substr(0, 200);
    ASSERT_TRUE(r.json["configs"].is_object());
    for (const char* table : {"theme", "roleConfig", "mission", "lottery", "useHead", "level_stage", "global"})
        EXPECT_TRUE(r.json["configs"].contains(table)) << table;
    // An outdated version is no error: the caller gets the full current document, the same as with
    // the right version.
    Answer stale = Send("/config/table", "token=" + token + "&token=" + token + "&version=old&v=old");
    EXPECT_EQ(rt::Dump(stale.json["configs"]), rt::Dump(r.json["configs"])) << "always the current document";
    EXPECT_EQ(Send("/config/table", "token=" + token + "&token=other&version=" + v + "&v=" + v).Code(), "10003");
}

TEST_F(ServerProtocol, CommittedChangesSurviveARestart) {
    std::string token = TokenFor("restart");
    ASSERT_TRUE(Plain("client/set", token, {{"key", "musicIsUse"}, {"val", "1"}, {"type", "string"}}).Ok());
    ASSERT_TRUE(Encoded("fission/deduct", token, {{"item", "1000"}, {"num", "250"}}).Ok());
    RestartServer();
    // Uses the token from before the restart, so it has to come before the Login below, which
    // would replace it.
    Answer got = Plain("client/get", token, {});
    ASSERT_TRUE(got.Ok()) << "the token outlives the process";
    EXPECT_EQ(rt::MemberText(got.json["user_client"], "musicIsUse"), "1");
    Answer again = Login("restart");
    // 1000 at the start minus the 250 deducted before the restart.
    EXPECT_EQ(IntOf(again.json["user"], "money"), 750);
}

TEST_F(ServerProtocol, PlatformServiceEndpoints) {
    // These calls identify themselves by an appid header instead of the access key. Without an
    // answer the helper records a failure and returns status 0 with an empty body, so the test can
    // go on to the other calls.
    auto post = [&](const char* path, const std::string& body, const char* appid = srv::kDefaultSdkAppId) {
        httplib::Headers h{{"appid", appid}};
        auto res = client_->Post(path, h, body, "application/json");
        EXPECT_TRUE(res);
        return res ? std::make_pair(res->status, res->body) : std::make_pair(0, std::string());
    };
    std::string login = R"({"openid": "nimb_1122334455" ,"nickname": " " ,"headicon": ""  ,"channel": ""  ,"sourceOpenid": "" })";
    auto [s1, b1] = post("/default/login/reqLogin", login);
    auto [s2, b2] = post("/default/login/reqLogin", login);
    ASSERT_EQ(s1, 200);
    auto j = rt::ParseJsonObject(b1);
    ASSERT_TRUE(j);
    EXPECT_EQ(rt::MemberText(*j, "code"), "0");
    EXPECT_FALSE(rt::MemberText((*j)["data"], "userId").empty());
    // Compares the whole bodies, so a repeated login must not differ in any other member either.
    EXPECT_EQ(b1, b2) << "the same open id keeps its user id";
    auto [s3, b3] = post("/default/login/reqLogin", R"({"openid": "other" })");
    EXPECT_NE(b3, b1);

    // The quotes inside the param value are not escaped, so this is not valid JSON, yet the server
    // must find the requested name in it.
    auto [s4, b4] = post("/default/lobby/reqConfig", R"({"param": "["ShareFailContent"]"})");
    EXPECT_EQ(s4, 200);
    EXPECT_EQ(rt::MemberText((*rt::ParseJsonObject(b4))["data"], "ShareFailContent"), "分享失败");

    // The list has unescaped quotes as well, and one detail contains a single quote; the event
    // must still be accepted.
    std::string events = R"({"appid": "android_brax_official" ,"uuid": "nimb_1122334455 " ,"channel": ""  ,"list": "[{"eventId": "e1" ,"detail": "d' OR '1 " ,"extraNum": "3" }]"})";
    auto [s5, b5] = post("/collect/pushEvents", events);
    EXPECT_EQ(s5, 200);
    EXPECT_EQ(b5, R"({"code":"0"})");
    auto [s6, b6] = post("/default/login/reqLogin", login, "someone-else");
    // An unknown appid is refused through the HTTP status, unlike a wrong access key, and the body
    // is still JSON.
    EXPECT_EQ(s6, 403);
    EXPECT_TRUE(rt::ParseJsonObject(b6));
}

namespace {
// Lowers the login limit to 3 a minute for each address, so the test reaches it with a fourth
// login.
class ServerLoginLimit : public ServerTest {
    void Configure(srv::ServerSettings& s) override { s.loginsPerMinutePerIp = 3; }
};
}  // namespace

TEST_F(ServerLoginLimit, LoginsPerAddressAreCapped) {
    // Three different accounts, all allowed, from one address: the limit counts the caller, not
    // the account.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Login("limited-" + std::to_string(i)).Ok());
    Answer over = Login("limited-3");
    EXPECT_EQ(over.Code(), "10005");
    EXPECT_FALSE(over.Message().empty());
}

namespace {
// Puts every call below a prefix that ends in a slash, so an appended path starting with one
// yields a double slash.
class ServerBasePath : public ServerTest {
    void Configure(srv::ServerSettings& s) override { s.basePath = "/api/"; }
};
}  // namespace

TEST_F(ServerBasePath, PathsLiveUnderTheConfiguredPrefix) {
    Answer login = Send("/api/user/login", "code=prefixed");
    ASSERT_TRUE(login.Ok()) << login.text;
    std::string t = rt::MemberText(login.json, "token");
    // The client appends "/mall/buy" to a base ending in '/', giving "//".
    Answer buy = Send("/api//mall/buy", EncodedQuery(t, WithT({{"id", "3"}, {"consume_entities", "2000:20"}, {"channel", "money"}})));
    EXPECT_TRUE(buy.Ok()) << buy.text;
    // The same parameters without the prefix, so the path alone explains the 404.
    Answer outside = Send("/mall/buy", EncodedQuery(t, WithT({{"id", "3"}, {"consume_entities", "2000:20"}, {"channel", "money"}})));
    EXPECT_EQ(outside.status, 404);
}

TEST_F(ServerProtocol, RandomBodiesAlwaysGetAJsonRefusal) {
    std::string token = TokenFor("random");
    // A fixed seed and plain remainders instead of a library distribution make the random choices
    // the same on every platform, so a failing body can be produced again.
    std::mt19937 rng(12345);
    const char* paths[] = {"/user/login", "/config/table", "/game/play", "/theme/buy", "/client/set", "/mall/buy",
                           "/box/open", "/sign/sign", "/lottery/lottery", "//fission/drop", "/user/auth"};
    // Mostly characters that mean something to the query, percent, Base64 or JSON parsing, plus a
    // control byte and two bytes that are not valid UTF-8 by themselves.
    const std::string alphabet = "abc=&%_r+/\"\\{}:,0123456789\x01\xff\xe4";
    for (int i = 0; i < 300; ++i) {
        // Odd rounds begin with a live token, so their garbage gets past the token check and
        // reaches the parameter parsing.
        std::string body = i % 2 ? "token=" + token + "&" : "";
        int n = static_cast<int>(rng() % 60);
        for (int k = 0; k < n; ++k) body += alphabet[rng() % alphabet.size()];
        // Every third round adds correct Base64 of a random beginning of the body, so the damage
        // appears only after decoding. The + 1 allows the full length and avoids a remainder by
        // zero when the body is empty.
        if (i % 3 == 0) body += "&_r=abcd" + srv::Base64Encode(body.substr(0, rng() % (body.size() + 1)));
        // Cycles through 11 paths. As 11 shares no factor with the 2 and 3 used above, every path
        // meets every mix of token and `_r` within 66 rounds.
        const char* path = paths[static_cast<size_t>(i) % (sizeof paths / sizeof *paths)];
        Answer r = Raw(path, "", body);
        // An assertion, because looking up "code" makes sense only in an object; it also prints
        // the body that caused the failure.
        ASSERT_TRUE(r.json.is_object()) << path << " " << body;
        EXPECT_TRUE(r.json.contains("code"));
    }
    EXPECT_TRUE(Plain("client/get", token, {}).Ok());
}
