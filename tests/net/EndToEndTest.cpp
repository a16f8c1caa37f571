// The client against the bundled backend over real HTTP: login, the table
// call, calls in both body forms with awkward text, refusals, the SDK login
// and HTTPS with certificate verification.

#ifdef ARENA_TEST_WITH_SERVER

#include "data/DataManager.h"
#include "net/BundledBackend.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Paths.h"
#include "srv/AdminKeys.h"
#include "srv/Server.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace nettest;

// Both sides are default-constructed here, not read from NetSettings::Current(), so nothing the
// fixture or another test has set can hide a difference. A default changed on one side alone fails
// here first; at run time it would show up as a refused login, as in
// AWrongAccessKeyIsAFailedLogin.
TEST_F(EndToEnd, TheClientsDefaultKeyIsTheBundledBackends) {
    EXPECT_EQ(NetSettings().accessKey, srv::kDefaultAccessKey);
    EXPECT_EQ(TesselSDK().AppId, srv::kDefaultSdkAppId);
}

TEST_F(EndToEnd, LoginFetchesTheTablesAndCallsInBothFormsAreMerged) {
    ASSERT_TRUE(LogIn());
    EXPECT_FALSE(Snapshot().MToken().empty());
    // One version is checked in two places: the snapshot holds what the login answered, and the
    // store holds what the table call cached. A later login compares them to decide whether it can
    // skip the table call.
    EXPECT_EQ(Snapshot().MTable_version(), server.ConfigVersion());
    EXPECT_EQ(rt::KeyValueStore::Default().GetString("Nimb_LocalConfigVer"), server.ConfigVersion());
    EXPECT_GT(DataManager::Instance()->GetAllSkinData().size(), 0u);
    // The capture has run since the fixture was built, so this covers the login and the table call
    // alike.
    EXPECT_EQ(log.Count(Snapshot().MToken()), 0);

    // Plain form: a nickname with every character that could break a query.
    const std::string nick = "a&b=c\"%+中 #";
    // Unescaped, the & would end the value after "a" and the # would cut off what follows it.
    // Reading the nickname back whole from the snapshot shows that it survived the trip.
    Outcome auth = Call([&](Outcome& o) {
        Net().Send<calls::UserAuth>(o.Hear(), nick, "headIcon_1", "0", "中国", "", "");
    });
    // The message is only built when the check fails. If the wait ran out, neither callback has
    // run and errors is empty, so it is tested before errors[0] is read.
    ASSERT_EQ(auth.completes.size(), 1u) << (auth.errors.empty() ? "" : auth.errors[0]);
    EXPECT_EQ(Snapshot().GetUser_BaseStr(Account_User_BaseType::nickname), nick);
    EXPECT_EQ(Snapshot().GetUser_Base_Avatar(), "headIcon_1");

    // Encoded form.
    Outcome start = Call([&](Outcome& o) { Net().Send<calls::GameStart>(o.Hear(), 0); });
    ASSERT_EQ(start.completes.size(), 1u) << (start.errors.empty() ? "" : start.errors[0]);
    auto answer = rt::ParseJsonObject(start.completes[0]);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(rt::MemberText(*answer, "play_id").empty());

    Outcome set = Call([&](Outcome& o) { Net().Send<calls::ClientSet>(o.Hear(), "musicIsUse", "1", "string"); });
    ASSERT_EQ(set.completes.size(), 1u) << (set.errors.empty() ? "" : set.errors[0]);
    EXPECT_EQ(Snapshot().GetUser_Client("musicIsUse"), "1");
}

TEST_F(EndToEnd, DamagedOrLostPreferencesKeepTheAccount) {
    namespace fs = std::filesystem;
    const std::string data = rt::Paths::Data();
    const std::string prefs = rt::Paths::Join(data, "prefs.sqlite");
    const std::string identity = rt::Paths::Join(data, NetAccount::kIdentityFile);
    // Truncating replaces the whole content, header included. The temporary stream closes at the
    // end of the statement, so the bytes are written before the next login opens the file.
    auto garble = [](const std::string& path) {
        std::ofstream(path, std::ios::trunc) << "garbage that no reader should take for its file, repeated: "
                                             << std::string(200, 'x');
    };
    auto remove = [](const std::string& path) {
        std::error_code ec;
        // SQLite keeps recent writes in the -wal and -shm files beside the database, so all three
        // must go for the data to be really gone. With the error code passed in, a file that isn't
        // there is skipped without an exception.
        for (const char* tail : {"", "-wal", "-shm"}) fs::remove(path + tail, ec);
    };
    // A new run on the same data folder: the store is opened afresh and the
    // device code read again before the login.
    auto logInAgain = [&]() -> std::string {
        rt::KeyValueStore::SetDefault(nullptr);
        NetAccount::CurAccount().ResetForTests();
        NetAccount::CurAccount().InitLoginParams();
        Net().LoginNumber = 1;
        // The log keeps the lines of earlier runs, so a new login shows only as a higher count:
        // the second run waits for 1 to become 2. Waiting for the text alone would end at once.
        const int before = log.Count("SDK--->>登陆完成");
        Net().LoadNimb("");
        EXPECT_TRUE(RunUntil([&] { return log.Count("SDK--->>登陆完成") > before || log.Count("登陆失败") > 0; }));
        return Snapshot().GetUser(Account_UserType::user_id);
    };

    const std::string account = logInAgain();
    ASSERT_NE(account, "0");
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // The cases run in turn on one data folder, each starting from what the previous login wrote
    // back. The last two damage the preferences and the identity file together, so neither is
    // there to be read as it was.
    const std::vector<Case> cases = {
        {"garbage preferences", [&] { garble(prefs); }},
        {"deleted preferences", [&] { remove(prefs); }},
        {"deleted preferences and a garbled identity file", [&] { remove(prefs), garble(identity); }},
        {"garbage preferences and a deleted identity file", [&] { garble(prefs), remove(identity); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is let go before the damage, so the files change between two runs and not
        // under an open database.
        rt::KeyValueStore::SetDefault(nullptr);
        c.damage();
        EXPECT_EQ(logInAgain(), account);
        EXPECT_TRUE(rt::KeyValueStore::Default().IsPersistent()) << "a fresh store replaces a damaged one";
        // The count spans all runs so far and so stays at 1; a login that made a new code would
        // raise it, and would also end up on another account.
        EXPECT_EQ(log.Count("新用户"), 1) << "only the first run made a device code";
    }
}

TEST_F(EndToEnd, ARefusalReachesTheErrorCallbackAndChangesNothing) {
    ASSERT_TRUE(LogIn());
    std::string money = Snapshot().GetUser(Account_UserType::money);
    // A grant the server never offered, with a quote in an encoded value.
    Outcome mint = Call([&](Outcome& o) {
        Net().Send<calls::FissionVideo>(o.Hear(), "1000", "99999", "vi\"deo");
    });
    ASSERT_EQ(mint.errors.size(), 1u);
    // The error callback is handed the backend's JSON answer. A code other than "0" in it shows
    // that the backend itself judged the call, quote and all, and that the call didn't just fail
    // on the way.
    auto answer = rt::ParseJsonObject(mint.errors[0]);
    ASSERT_TRUE(answer.has_value()) << mint.errors[0];
    EXPECT_NE(rt::MemberText(*answer, "code"), "0");
    EXPECT_EQ(Snapshot().GetUser(Account_UserType::money), money);
    // The queue goes on.
    Outcome next = Call([&](Outcome& o) { Net().Send<calls::ClientGet>(o.Hear()); });
    EXPECT_EQ(next.completes.size(), 1u);
}

TEST_F(EndToEnd, AWrongAccessKeyIsAFailedLogin) {
    NetSettings::Current().accessKey = "WrongKey00001";
    Net().LoadNimb("");
    ASSERT_TRUE(RunUntil([&] { return log.Contains("登陆失败"); }));
    EXPECT_FALSE(NetAccount::CurAccount().HasAccountData());
}

TEST_F(EndToEnd, TheSdkLoginGivesAUserId) {
    Outcome o = Call([&](Outcome& out) { Sdk().NET_reqLogin(out.Complete(), out.Error(), ""); });
    ASSERT_EQ(o.completes.size(), 1u);
    auto answer = rt::ParseJsonObject(o.completes[0]);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(rt::MemberText(*answer, "code"), "0");
    EXPECT_FALSE(rt::MemberText((*answer)["data"], "userId").empty());
}

namespace {

// The backend with its operators' console on, for actions on the account.
class EndToEndConsole : public EndToEnd {
protected:
    static constexpr const char* kKey = "client-test-admin-key-0123456789";
    // EndToEnd::SetUp calls this just before it starts the server. Port 0 lets the system pick a
    // free one, which is why Console asks the server for AdminPort() on each call.
    void ConfigureServer(srv::ServerSettings& s) override {
        s.adminListen = "127.0.0.1:0";
        // The server is given only the hash of the key, under the name "ops"; Console sends the
        // key itself as the bearer token.
        s.adminKeys = std::string("ops=") + srv::HashAdminKey(kKey);
    }
    int Console(const std::string& action, const std::string& body) {
        int status = 0;
        rt::HttpClient::Default().Post(
            "http://127.0.0.1:" + std::to_string(server.AdminPort()) + "/admin/api/" + action,
            {{"Authorization", std::string("Bearer ") + kKey}, {"Content-Type", "application/json"}}, body,
            [&](const rt::HttpResponse& r) { status = r.networkError ? -1 : static_cast<int>(r.status); });
        EXPECT_TRUE(RunUntil([&] { return status != 0; }));
        return status;
    }
};

}  // namespace

TEST_F(EndToEndConsole, ABannedAccountsLoginFailsWithTheBackendsWordsForThePlayer) {
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(Net().MLoginRefusal().empty());
    const std::string id = Snapshot().GetUser(Account_UserType::user_id);
    // The id goes in without quotes, as a JSON number. The status is asserted because the login
    // below can only be refused once the ban holds.
    ASSERT_EQ(Console("ban", "{\"id\":" + id + ",\"reason\":\"cheating\"}"), 200);

    Net().LoginNumber = 1;
    Net().LoadNimb("");
    // The wait is on the stage and not on log text, because the log still holds the completed
    // first login.
    ASSERT_TRUE(RunUntil([&] { return Net().MLoginStage() == NetManager::LoginStage::Failed; }));
    EXPECT_EQ(Net().MLoginRefusal(), "账号已被封禁，如有疑问请联系客服");

    // Lifted: the retry logs in, and the refusal is forgotten.
    ASSERT_EQ(Console("unban", "{\"id\":" + id + ",\"reason\":\"appeal\"}"), 200);
    Net().RetryLogin();
    ASSERT_TRUE(RunUntil([&] { return Net().MLoginStage() == NetManager::LoginStage::Done; }));
    EXPECT_TRUE(Net().MLoginRefusal().empty());
}

namespace {

// The bundled backend over HTTPS with a self-signed certificate for 127.0.0.1.
class Https : public ::testing::Test {
protected:
    void SetUp() override {
        rt::SetLogToStderr(false);
        // The client connects by IP address, so the certificate needs an IP entry in
        // subjectAltName to match the host; -nodes leaves the key without a passphrase, so the
        // server can load it unattended.
        std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=IP:127.0.0.1 -keyout " + dir.path() + "/key.pem -out " +
                          dir.path() + "/cert.pem >/dev/null 2>&1";
        // GTEST_SKIP returns from SetUp, so no server is started and the test body doesn't run.
        if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate";
        srv::ServerSettings s;
        s.dbPath = dir.path() + "/server.db";
        s.configDir = rt::Paths::Join(rt::Paths::Content(), "config");
        s.threads = 2;
        s.tlsCert = dir.path() + "/cert.pem";
        s.tlsKey = dir.path() + "/key.pem";
        std::string error;
        port = server.Start(s, &error);
        ASSERT_GT(port, 0) << error;
    }
    rt::HttpResponse Login(rt::HttpClient& client) {
        rt::HttpResponse got;
        bool done = false;
        std::string q = "code=https-test&v=1.0.0";
        client.Post("https://127.0.0.1:" + std::to_string(port) + "/user/login?" + q,
                    {{"Content-Type", "application/json"}, {"sKey", srv::kDefaultAccessKey}}, q,
                    [&](const rt::HttpResponse& r) {
                        got = r;
                        done = true;
                    });
        // No engine runs in this fixture, so the client is polled by hand, at most 2000 times.
        // Both locals are captured by reference and must outlive the request.
        for (int i = 0; i < 2000 && !done; ++i) client.Poll(10);
        EXPECT_TRUE(done);
        return got;
    }
    // Members are destroyed in reverse order, so the server goes before the folder that holds its
    // database and key.
    testing_support::TempDir dir;
    srv::Server server;
    int port = 0;
};

}  // namespace

TEST_F(Https, AnUnknownCertificateIsRefusedAndTheCaFileSettingAdmitsIt) {
    rt::HttpClient client;
    rt::HttpResponse refused = Login(client);
    // The connection fails before any HTTP answer exists, so this is a network error and not a
    // status code.
    EXPECT_TRUE(refused.networkError);
    EXPECT_TRUE(refused.Failed());
    // The refusal says how to trust a self-hosted backend's certificate.
    EXPECT_NE(refused.error.find("--ca-file"), std::string::npos) << refused.error;

    rt::HttpSettings trusted;
    // A self-signed certificate is its own issuer, so the same file serves as the CA file. The
    // client that was just refused is configured again, which shows that the setting reaches a
    // client already in use.
    trusted.caFile = dir.path() + "/cert.pem";
    client.Configure(trusted);
    rt::HttpResponse ok = Login(client);
    EXPECT_FALSE(ok.Failed()) << ok.error;
    EXPECT_EQ(ok.status, 200);
    auto answer = rt::ParseJsonObject(ok.body);
    ASSERT_TRUE(answer.has_value()) << ok.body;
    EXPECT_EQ(rt::MemberText(*answer, "code"), "0");
    client.CloseConnections();
}

#endif  // ARENA_TEST_WITH_SERVER
