// Several servers on one PostgreSQL database, and a database that goes away.
// These run only in the PostgreSQL pass (they skip on SQLite).

#include "ServerTestSupport.h"

#include <atomic>
#include <fstream>
#include <thread>

using namespace srvtest;

namespace {

// Runs a second server in the test process on the database of the fixture's own server, so that
// tokens, plays and balances must agree through the database alone. PostTo reaches whichever port
// its client was made for, while the inherited helpers ask the first node. The outage test at the
// end does not use the fixture: it starts a private cluster, halts it under a running server,
// resumes it and reads back what was stored before.
class ServerPostgres : public ServerTest {
protected:
    void SetUp() override {
        // The skip returns before the base SetUp, so nothing is started in the SQLite pass, and
        // the test body does not run either.
        if (!OnPostgres()) GTEST_SKIP() << "PostgreSQL pass only";
        ServerTest::SetUp();
    }
    // A second node on the same database.
    int StartSecondNode(srv::Server& node) {
        // Starting from the fixture's own settings_ is what puts both nodes on one database. A
        // failed start is recorded here, but the caller goes on with the returned port.
        std::string error;
        int port = node.Start(settings_, &error);
        EXPECT_GT(port, 0) << error;
        return port;
    }
};

// A call without a usable answer gives an empty object, so a missing "code" tells a lost call from
// a refused one.
rt::Json PostTo(httplib::Client& cli, const std::string& path, const std::string& q) {
    auto res = cli.Post(path.c_str(), httplib::Headers{{"sKey", srv::kDefaultAccessKey}}, q, "application/json");
    if (!res) return rt::Json::object();
    auto j = rt::ParseJsonObject(res->body);
    return j ? *j : rt::Json::object();
}

}  // namespace

TEST_F(ServerPostgres, AnyNodeAcceptsAnyTokenAndOneShotRewardsHoldAcrossNodes) {
    // A local, so it is destroyed when the test body ends, before the fixture tears down what both
    // nodes share.
    srv::Server second;
    int port2 = StartSecondNode(second);
    httplib::Client b("127.0.0.1", port2);
    std::string token = TokenFor("roaming");
    // Logged in on the first node, playing on the second.
    rt::Json start = PostTo(b, "/game/start", EncodedQuery(token, WithT({{"stage", "0"}})));
    ASSERT_EQ(rt::MemberText(start, "code"), "0") << rt::Dump(start);
    std::string playId = rt::MemberText(start, "play_id");
    rt::Json play = PostTo(b, "/game/play", EncodedQuery(token, WithT({{"play_id", playId}, {"win", "1"}, {"stage", "0"}, {"kill", "1"},
                                                                       {"item", "0"}, {"exp", "5"}, {"reward_entities", ""},
                                                                       {"drop_ids", ""}})));
    ASSERT_EQ(rt::MemberText(play, "code"), "0") << rt::Dump(play);
    // The same play cannot be ended twice, whichever node is asked.
    Answer again = Encoded("game/play", token, {{"play_id", playId}, {"win", "1"}, {"stage", "0"}, {"kill", "1"}, {"item", "0"},
                                                {"exp", "5"}, {"reward_entities", ""}, {"drop_ids", ""}});
    // The code is the one an unknown play gets: once ended on the second node, the play no longer
    // counts as open on the first.
    EXPECT_EQ(again.Code(), "10006");
    // A new login on the second node retires the token the first one issued.
    rt::Json relog = PostTo(b, "/user/login", "code=roaming");
    ASSERT_EQ(rt::MemberText(relog, "code"), "0");
    // Asked of the first node, which took no part in the new login. A node going by its own memory
    // alone would still accept the old token.
    EXPECT_EQ(Plain("client/get", token, {}).Code(), "10001");
    EXPECT_TRUE(Plain("client/get", rt::MemberText(relog, "token"), {}).Ok());
}

TEST_F(ServerPostgres, BalancesHoldUnderLoadOnTwoNodes) {
    srv::Server second;
    int ports[2] = {port_, StartSecondNode(second)};
    const int kAccounts = 2, kClients = 8, kRounds = 12;
    std::vector<std::string> tokens;
    for (int a = 0; a < kAccounts; ++a) tokens.push_back(TokenFor("both-" + std::to_string(a)));
    // One running sum for each account. The vector is built at full size because atomics can be
    // neither copied nor moved.
    std::vector<std::atomic<int64_t>> net(kAccounts);
    std::atomic<int> lost{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < kClients; ++k) {
        threads.emplace_back([&, k] {
            httplib::Client cli("127.0.0.1", ports[k % 2]);
            size_t a = static_cast<size_t>(k % kAccounts);
            for (int r = 0; r < kRounds; ++r) {
                // Spreads the amounts over 1 to 11 without random numbers, so every run sends the
                // same ones: client 3 in round 4 gives 1 + 19 % 11 = 9.
                int64_t num = 1 + (k * 5 + r) % 11;
                rt::Json d = PostTo(cli, "/fission/deduct", EncodedQuery(tokens[a], WithT({{"item", "1000"}, {"num", std::to_string(num)}})));
                if (!d.contains("code")) ++lost;
                // Only granted calls enter the sum; a refused deduction must leave the balance as
                // it was.
                if (rt::MemberText(d, "code") == "0") net[a] -= num;
                PostTo(cli, "/game/start", EncodedQuery(tokens[a], WithT({{"stage", "0"}})));
                // The client does not track which amount the new play offers, so it tries six in
                // turn and stops at the first one granted. A refusal is an expected answer here
                // and counts for nothing.
                for (const char* amount : {"100", "150", "200", "30", "40", "50"}) {
                    rt::Json v = PostTo(cli, "//fission/vd", EncodedQuery(tokens[a], WithT({{"reward_item", "1000"}, {"reward_num", amount}, {"channel", ""}})));
                    if (rt::MemberText(v, "code") == "0") {
                        net[a] += std::stoll(amount);
                        break;
                    }
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(lost.load(), 0);
    for (int a = 0; a < kAccounts; ++a) {
        Answer final = Login("both-" + std::to_string(a));
        // The account began with 1000 coins, so any update lost or applied twice between parallel
        // calls shows up as a difference.
        EXPECT_EQ(IntOf(final.json["user"], "money"), 1000 + net[static_cast<size_t>(a)].load()) << "account " << a;
    }
}

TEST(ServerPostgresOutage, ADatabaseThatGoesAwayAnswersBusyAtOnceAndIsUsedAgainWhenBack) {
    if (!OnPostgres()) GTEST_SKIP() << "PostgreSQL pass only";
    rt::SetLogToStderr(false);
    // A cluster of its own: the shared one serves other tests meanwhile.
    std::string state = TempDir() + "/cluster.state";
    int rc = PgCluster::Run("start", state);
    // Exit code 77 means the server programs are not installed, which skips the test; any other
    // nonzero code fails it.
    if (rc == 77) GTEST_SKIP() << "PostgreSQL server programs are not installed";
    ASSERT_EQ(rc, 0);
    std::string dir;
    // The first line of the state file is the cluster's directory. Used as the host in the
    // connection string, a directory makes the PostgreSQL client connect through the Unix socket
    // found there.
    std::getline(std::ifstream(state), dir);
    PgDatabase::Admin(dir, "CREATE DATABASE outage");

    srv::ServerSettings s;
    s.dbPath = "postgresql:///outage?host=" + dir + "&user=arena";
    s.configDir = FixtureConfigDir();
    s.threads = 2;
    srv::Server server;
    std::string error;
    int port = server.Start(s, &error);
    ASSERT_GT(port, 0) << error;
    httplib::Client cli("127.0.0.1", port);
    // Sets the limit for "hung": a call blocked for more than 20 seconds returns no response and
    // fails the assertion in the loop below.
    cli.set_read_timeout(20, 0);
    rt::Json login = PostTo(cli, "/user/login", "code=outage");
    std::string token = rt::MemberText(login, "token");
    ASSERT_FALSE(token.empty());
    // Stored before the outage, so that reading it back at the end checks both the data and the
    // token.
    ASSERT_EQ(rt::MemberText(PostTo(cli, "/client/set", ServerTest::PlainQuery(token, {{"t", "1"}, {"key", "kept"}, {"val", "1"}, {"type", "string"}})), "code"), "0");

    ASSERT_EQ(PgCluster::Run("halt", state), 0);
    // Three calls in a row, so the answer must hold for later calls as well as for the first one
    // after the halt.
    for (int i = 0; i < 3; ++i) {
        auto res = cli.Post("/client/get", httplib::Headers{{"sKey", srv::kDefaultAccessKey}}, ServerTest::PlainQuery(token, {{"t", "1"}}), "application/json");
        ASSERT_TRUE(res) << "answered, not hung";
        EXPECT_EQ(res->status, 500);
        EXPECT_EQ(res->body, R"({"code":"50000","message":"服务器繁忙，请稍后再试"})");
    }
    auto health = cli.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);

    ASSERT_EQ(PgCluster::Run("resume", state), 0);
    rt::Json got;
    // Reconnecting may take a moment: up to 50 tries with 100 ms between them. `got` keeps the
    // last answer, so the check after the loop fails if none succeeded.
    for (int tries = 0; tries < 50; ++tries) {
        got = PostTo(cli, "/client/get", ServerTest::PlainQuery(token, {{"t", "1"}}));
        if (rt::MemberText(got, "code") == "0") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(rt::MemberText(got, "code"), "0") << "the node reconnects";
    EXPECT_EQ(rt::MemberText(got["user_client"], "kept"), "1") << "nothing acknowledged is lost";
    // The server stops first, while its database is still up; only then is the cluster taken down.
    server.Stop();
    PgCluster::Run("stop", state);
}
