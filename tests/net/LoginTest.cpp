// Login: the device code, the one retry, the configuration cache by version
// and LoginServer at the end.

#include "data/DataManager.h"
#include "net/NetTestSupport.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Paths.h"

using namespace nettest;

namespace {

// EXPECT is used because ASSERT needs a function returning void. An unreadable file is recorded as
// a failure and an empty text is returned.
std::string Document() {
    std::string text;
    EXPECT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
    return text;
}

// The version decides how a login goes on: if it equals the cached one, no table call follows.
// Both arguments are pasted in unescaped, so they must not contain quotes or backslashes.
std::string LoginAnswer(const std::string& version, const std::string& token = "TOKEN-abc") {
    return R"({"code":"0","message":"","day_first":"1","token":")" + token + R"(","table_version":")" + version +
           R"(","city_deny":"false","t":"1700000000","app_setting":{"GameEndTime":"2"},)"
           R"("user":{"user_id":10001,"money":0,"diamond":0,"equip_themes":{"1":1},"get_themes":[1]},"user_client":[]})";
}

// The document goes in as raw JSON, not as a quoted string, so it has to be valid JSON itself.
std::string TableAnswer(const std::string& doc) { return R"({"code":"0","message":"","configs":)" + doc + "}"; }

class Login : public NetTest {
protected:
    rt::KeyValueStore& Store() { return rt::KeyValueStore::Default(); }
    // Once true this stays true, since the log is never cleared. A test with several completed
    // logins has to compare counts instead.
    bool LoggedInEvent() const { return log.Contains("SDK--->>登陆完成"); }
    // Runs until the login ends one way or the other.
    void Finish() {
        // A login that fails raises no event, so quiet counts as an end too: nothing in flight, no
        // call running, an empty queue. At least one captured request is also required, or the
        // wait could end before the login had sent anything.
        RunUntil([&] {
            return LoggedInEvent() || (rt::HttpClient::Default().InFlight() == 0 && !Net().isRunning &&
                                       Net().HttpPostList.empty() && capture.Count() > 0);
        });
        Settle();
    }
    rt::LogCapture log;
};

}  // namespace

TEST_F(Login, DeviceCodeIsMadeOnceFromASecureSourceAndReused) {
    // The first login makes it.
    Net().LoadNimb("");
    std::string code = Store().GetString("Nimb_TestCode");
    ASSERT_EQ(code.rfind("nimb_1700000000", 0), 0u) << code;
    // "nimb_" and the ten digits of the time make 15 characters, so what remains is the random
    // part.
    std::string random = code.substr(15);
    EXPECT_EQ(random.size(), 16u);
    EXPECT_EQ(random.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_TRUE(log.Contains("新用户"));
    // The random part is the account's secret: the log never shows it.
    EXPECT_EQ(log.Count(random), 0);
    // Both codes are made for the same moment, so only the random part can tell them apart.
    EXPECT_NE(NetAccount::MakeDeviceCode(kNow), NetAccount::MakeDeviceCode(kNow));

    // This stands in for a second start: the account forgets its code while the store keeps it, so
    // the code has to come from there.
    NetAccount::CurAccount().ResetForTests();
    NetAccount::CurAccount().InitLoginParams();
    EXPECT_EQ(NetAccount::CurAccount().Code, code);
    EXPECT_TRUE(log.Contains("老用户"));
}

TEST_F(Login, FirstStartFetchesCachesAndBuildsTheTablesThenRaisesLoginServer) {
    std::string doc = Document();
    capture.Reply(200, LoginAnswer("V1"));
    capture.Reply(200, TableAnswer(doc));
    Net().LoadNimb("");
    Finish();
    ASSERT_TRUE(LoggedInEvent());
    auto reqs = capture.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    // The text is compared whole, so the repeated token, the version under two names and their
    // order are all fixed by this line.
    EXPECT_EQ(reqs[1].Query(), "token=TOKEN-abc&token=TOKEN-abc&version=V1&v=V1");
    EXPECT_EQ(Store().GetString("Nimb_LocalConfigVer"), "V1");
    // Comparing the parsed documents lets the cache differ from the file in spacing, but not in
    // content.
    EXPECT_EQ(rt::ParseJsonObject(Store().GetString("Nimb_LocalConfigKey")), rt::ParseJsonObject(doc));
    EXPECT_GT(DataManager::Instance()->GetAllSkinData().size(), 0u);
    EXPECT_EQ(NetAccount::CurAccount().CurAccountData.MToken(), "TOKEN-abc");
    // Order: login answer, snapshot, table call, cache, tables, LoginServer.
    EXPECT_LT(log.Find("登陆成功JSON"), log.Find("请求配置表"));
    EXPECT_LT(log.Find("请求配置表"), log.Find("SDK--->>登陆完成"));
    // The token is announced, never shown.
    EXPECT_EQ(log.Count("TOKEN-abc"), 0);
}

TEST_F(Login, TheCacheIsUsedWhenItsVersionIsTheLogins) {
    Store().SetString("Nimb_LocalConfigKey", Document());
    Store().SetString("Nimb_LocalConfigVer", "V1");
    capture.Reply(200, LoginAnswer("V1"));
    Net().LoadNimb("");
    Finish();
    EXPECT_TRUE(LoggedInEvent());
    // One request is the login alone. A table call would have made it two, even with no answer
    // scripted, because the capture server still records it and sends its fallback.
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(Login, AnotherVersionFetchesAgainAndOverwritesTheCache) {
    Store().SetString("Nimb_LocalConfigKey", R"({"old":true})");
    Store().SetString("Nimb_LocalConfigVer", "V0");
    capture.Reply(200, LoginAnswer("V2"));
    capture.Reply(200, TableAnswer(Document()));
    Net().LoadNimb("");
    Finish();
    EXPECT_TRUE(LoggedInEvent());
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(Store().GetString("Nimb_LocalConfigVer"), "V2");
    // The old document must be replaced, not merged: a key that only the old one had is gone.
    EXPECT_EQ(Store().GetString("Nimb_LocalConfigKey").find("\"old\""), std::string::npos);
}

TEST_F(Login, OneTransferFailureIsRetriedWithTheSameCode) {
    // With a matching cache no table call follows, so the second request can only be the repeated
    // login.
    Store().SetString("Nimb_LocalConfigKey", Document());
    Store().SetString("Nimb_LocalConfigVer", "V1");
    capture.Drop();
    capture.Reply(200, LoginAnswer("V1"));
    Net().LoadNimb("platform-7");
    Finish();
    EXPECT_TRUE(LoggedInEvent());
    auto reqs = capture.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].Query(), reqs[1].Query());
    // The identity passed to LoadNimb is sent as the code, ahead of the other parameters.
    EXPECT_EQ(reqs[0].Query().rfind("code=platform-7&", 0), 0u);
    EXPECT_TRUE(log.Contains("SDK--->>登陆失败"));
    // The platform identity is for this run only.
    EXPECT_NE(Store().GetString("Nimb_TestCode"), "platform-7");
}

TEST_F(Login, TwoTransferFailuresEndTheLoginAfterTwoRequests) {
    capture.Drop();
    // A 503 counts as a failed transfer just like a dropped connection, so it uses up the one
    // retry.
    capture.Reply(503, "busy");
    // This answer would let a third request succeed, so a retry too many would show in the event
    // as well as in the count.
    capture.Reply(200, LoginAnswer("V1"));
    Net().LoadNimb("");
    Finish();
    // Thirty steps of a sixtieth make half a second of engine time, in which a late retry could
    // still go out.
    for (int i = 0; i < 30; ++i) engine->Step(1.0f / 60.0f);
    EXPECT_FALSE(LoggedInEvent());
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(log.Count("SDK--->>登陆失败"), 2);
    EXPECT_FALSE(NetAccount::CurAccount().HasAccountData());
}

TEST_F(Login, ARefusedLoginIsNotRetried) {
    // The HTTP status is 200 and the refusal is in the code. The backend has answered, so the
    // retry meant for failed transfers isn't used.
    capture.Reply(200, R"({"code":"10002","message":"访问密钥错误"})");
    Net().LoadNimb("");
    Finish();
    for (int i = 0; i < 30; ++i) engine->Step(1.0f / 60.0f);
    EXPECT_TRUE(log.Contains("登陆失败"));
    EXPECT_FALSE(LoggedInEvent());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_FALSE(NetAccount::CurAccount().HasAccountData());
}

TEST_F(Login, AFailedTableCallLeavesTheLoginUnfinished) {
    capture.Reply(200, LoginAnswer("V1"));
    capture.Reply(500, R"({"code":"50000"})");
    Net().LoadNimb("");
    Finish();
    EXPECT_TRUE(log.Contains("未加载到配置表"));
    EXPECT_FALSE(LoggedInEvent());
    // With no version stored, the next login can't take the cache for current and will ask for the
    // tables again.
    EXPECT_TRUE(Store().GetString("Nimb_LocalConfigVer").empty());
}

TEST_F(Login, ACachedDocumentThatDoesNotLoadStopsTheLoginAndStaysCached) {
    // This is valid JSON under the right version, so the cache is chosen and only building the
    // tables from it fails.
    Store().SetString("Nimb_LocalConfigKey", R"({"theme":"not a table"})");
    Store().SetString("Nimb_LocalConfigVer", "V1");
    capture.Reply(200, LoginAnswer("V1"));
    Net().LoadNimb("");
    Finish();
    EXPECT_FALSE(LoggedInEvent());
    // The failure doesn't trigger a table call by itself; the document is fetched again only on
    // RetryLogin.
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(Store().GetString("Nimb_LocalConfigKey"), R"({"theme":"not a table"})");
    EXPECT_EQ(Net().MLoginStage(), NetManager::LoginStage::Failed);

    // The player's retry asks the backend for the document, which replaces the cache.
    const std::string doc = Document();
    // The version is still V1, the same as the cached one, yet the retry must skip the cache: one
    // request before plus a login and a table call gives the 3 below.
    capture.Reply(200, LoginAnswer("V1"));
    capture.Reply(200, TableAnswer(doc));
    Net().RetryLogin();
    ASSERT_TRUE(RunUntil([&] { return LoggedInEvent(); }));
    EXPECT_EQ(capture.Count(), 3u);
    EXPECT_EQ(rt::ParseJsonObject(Store().GetString("Nimb_LocalConfigKey")), rt::ParseJsonObject(doc));
}

// Every way the login ends unfinished leaves it Failed, saying what failed, and
// the player's retry runs a whole new login (with its own retry) that can finish.
TEST_F(Login, AFailedLoginWaitsForTheRetryWhichLogsInAgain) {
    const std::string doc = Document();
    struct Case {
        const char* name;
        std::vector<Scripted> failing;  // the answers of the failed login
        const char* logged;             // what the failure says
    };
    // The number of scripted answers is also the number of requests expected: two where the login
    // is retried, one for a refusal, and two where a good login is followed by a failed table
    // call.
    const std::vector<Case> cases = {
        {"no answer twice", {{Scripted::Drop, 0, {}}, {Scripted::Drop, 0, {}}}, "登录请求两次都没有得到回复"},
        {"server error twice", {{Scripted::Reply, 500, "{}"}, {Scripted::Reply, 500, "{}"}}, "登录请求两次都没有得到回复"},
        {"refused", {{Scripted::Reply, 200, R"({"code":"10002","message":"访问密钥错误"})"}}, "后台拒绝登录: 访问密钥错误"},
        {"table call failed", {{Scripted::Reply, 200, LoginAnswer("V1")}, {Scripted::Reply, 500, R"({"code":"50000"})"}},
         "未加载到配置表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetAccount::CurAccount().ResetForTests();
        NetAccount::CurAccount().InitLoginParams();
        Net().LoginNumber = 1;
        const std::size_t before = capture.Count();
        const int loggedIn = log.Count("SDK--->>登陆完成");
        for (const Scripted& s : c.failing) capture.Push(s);
        Net().LoadNimb("");
        ASSERT_TRUE(RunUntil([&] { return Net().MLoginStage() == NetManager::LoginStage::Failed; }));
        // An exact match also means the script is used up, so the two answers pushed below go to
        // the retry and not to a leftover request.
        EXPECT_EQ(capture.Count() - before, c.failing.size());
        EXPECT_NE(Net().MLoginFailure().find(c.logged), std::string::npos) << Net().MLoginFailure();
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(log.Count("SDK--->>登陆完成"), loggedIn);

        const std::size_t beforeRetry = capture.Count();
        capture.Reply(200, LoginAnswer("V1"));
        capture.Reply(200, TableAnswer(doc));
        Net().RetryLogin();
        // The stage changes inside RetryLogin itself, before any answer has been handled, so the
        // old failure is no longer reported while the new login runs.
        EXPECT_EQ(Net().MLoginStage(), NetManager::LoginStage::Running);
        ASSERT_TRUE(RunUntil([&] { return log.Count("SDK--->>登陆完成") > loggedIn; }));
        EXPECT_EQ(Net().MLoginStage(), NetManager::LoginStage::Done);
        EXPECT_EQ(capture.Count() - beforeRetry, 2u) << "the retry logged in and fetched the tables afresh";
        EXPECT_GT(DataManager::Instance()->GetAllSkinData().size(), 0u);
        EXPECT_EQ(NetAccount::CurAccount().CurAccountData.MToken(), "TOKEN-abc");
        Settle();
        // The successful retry has cached V1. If it stayed, the next case to answer V1 would skip
        // its table call, and "table call failed" would log in after a single request.
        Store().Remove("Nimb_LocalConfigKey");
        Store().Remove("Nimb_LocalConfigVer");
    }
}
