// A standalone arena-server killed with SIGKILL in the middle of a load must
// come back with every acknowledged change and an intact database.

#include "ServerTestSupport.h"

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace srvtest;

namespace {

using Child = ServerProcess;

// The server under load, on a free port.
Child Spawn(const std::string& db) {
    return SpawnServer({"--db", db, "--config", FixtureConfigDir(), "--start-money", "100000", "--threads", "8"});
}

// `ok` reports only whether an HTTP answer came at all, not whether the call was granted. No
// answer or an unreadable one gives an empty object, so callers can look up members without a
// check.
rt::Json Post(httplib::Client& cli, const std::string& path, const std::string& q, bool* ok = nullptr) {
    auto res = cli.Post((path + "?" + q).c_str(), httplib::Headers{{"sKey", srv::kDefaultAccessKey}}, q, "application/json");
    if (ok) *ok = static_cast<bool>(res);
    if (!res) return rt::Json::object();
    auto j = rt::ParseJsonObject(res->body);
    return j ? *j : rt::Json::object();
}

// Gives SQLite's first result row, which is "ok" for a sound file. "cannot open" also stands when
// preparing or stepping the statement fails. The text is copied before the finalize that frees it.
std::string IntegrityCheck(const std::string& db) {
    sqlite3* h = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return result;
}

}  // namespace

TEST(ServerKill, AKilledServerKeepsEveryAcknowledgedChange) {
    rt::SetLogToStderr(false);
    std::string dir = TempDir();
    std::string db = dir + "/kill.db";
    if (OnPostgres()) {
        std::string why;
        db = PgDatabase::Create(&why);
        if (db.empty()) GTEST_SKIP() << why;
    }
    // A SQLite file must also come back intact; PostgreSQL sees to its own.
    auto intact = [&] { return OnPostgres() ? std::string("ok") : IntegrityCheck(db); };
    Child server = Spawn(db);
    ASSERT_GT(server.port, 0);

    const std::string login = "code=victim&country=%E4%B8%AD%E5%9B%BD&device=$&v=1.0.0";
    std::string token;
    {
        httplib::Client cli("127.0.0.1", server.port);
        token = rt::MemberText(Post(cli, "/user/login", login), "token");
    }
    ASSERT_FALSE(token.empty());

    const int kClients = 4;
    std::atomic<int64_t> acknowledged{0};
    std::atomic<int> started{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            httplib::Client cli("127.0.0.1", server.port);
            cli.set_read_timeout(5, 0);
            // No round limit: a client leaves only when a call gets no answer, so the load is
            // still running when the kill comes.
            for (int n = 0;; ++n) {
                bool ok = false;
                ++started;
                std::string q = ServerTest::EncodedQuery(token, {{"t", "1700000000"}, {"item", "1000"}, {"num", "7"}});
                rt::Json a = Post(cli, "/fission/deduct", q, &ok);
                if (!ok) return;  // the server is gone
                if (rt::MemberText(a, "code") == "0") ++acknowledged;
                // A second kind of write in the same stream: plays and pending grants.
                if (n % 3 == i % 3) Post(cli, "/game/start", ServerTest::EncodedQuery(token, {{"t", "1700000000"}, {"stage", "0"}}), &ok);
                if (!ok) return;
            }
        });
    }
    while (acknowledged.load() < 200) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Reap(server, SIGKILL);
    for (auto& c : clients) c.join();
    // Read after the joins, because clients go on counting between the 200th acknowledgement and
    // the kill.
    int64_t acked = acknowledged.load();

    EXPECT_EQ(intact(), "ok");
    Child again = Spawn(db);
    ASSERT_GT(again.port, 0);
    httplib::Client cli("127.0.0.1", again.port);
    rt::Json after = Post(cli, "/user/login", login);
    int64_t money = IntOf(after["user"], "money");
    // Acknowledged calls all stay; calls cut off mid-way either committed whole or not at all.
    EXPECT_LE(money, 100000 - 7 * acked);
    // Each client waits for one call at a time, so at most four deductions can be committed but
    // unanswered. With 200 acknowledged, the balance lies between 98572 and 98600.
    EXPECT_GE(money, 100000 - 7 * (acked + kClients));
    EXPECT_EQ((100000 - money) % 7, 0) << "no partial write";
    Reap(again, SIGTERM);
    EXPECT_EQ(intact(), "ok");
    if (OnPostgres()) PgDatabase::Drop(db);
    std::filesystem::remove_all(dir);
}
