// A database that stops keeping writes (a full disk, a read-only database)
// answers its own code, is reported by /health and counted in the metrics;
// --check refuses it and, on PostgreSQL, only reads. And a login racing calls
// with the token it replaces, on two nodes, never answers a 500.

#include "ServerTestSupport.h"
#include "srv/Game.h"

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace srvtest;

namespace {

// A missing response gives status 0 and an empty object, and a body that is not a JSON object also
// gives an empty object, so callers can inspect the result without checking for null.
rt::Json PostTo(httplib::Client& cli, const std::string& path, const std::string& q, int* status = nullptr) {
    auto res = cli.Post(path.c_str(), httplib::Headers{{"sKey", srv::kDefaultAccessKey}}, q, "application/json");
    if (status) *status = res ? res->status : 0;
    if (!res) return rt::Json::object();
    auto j = rt::ParseJsonObject(res->body);
    return j ? *j : rt::Json::object();
}

// A store whose commits lose a race (or fail to write) while `conflicts` (or
// `writeFailures`) last; everything else is the SQLite store's.
class FlakyStore : public srv::Store {
public:
    explicit FlakyStore(std::unique_ptr<srv::Store> inner) : inner_(std::move(inner)) {}
    // Each transaction keeps a reference to this store, so the store must outlive it. Sharing the
    // counters this way lets a call that is run again continue the same countdown.
    std::unique_ptr<srv::StoreTransaction> Begin() override { return std::make_unique<Tx>(inner_->Begin(), *this); }
    // The first two count down as commits are made to fail; `commits` counts up for those that
    // were kept. A test sets all three before each call.
    std::atomic<int> conflicts{0}, writeFailures{0}, commits{0};

private:
    struct Tx : srv::StoreTransaction {
        Tx(std::unique_ptr<srv::StoreTransaction> in, FlakyStore& s) : i(std::move(in)), store(s) {}
        std::optional<int64_t> FindAccountByCode(const std::string& c) override { return i->FindAccountByCode(c); }
        int64_t CreateAccount(const std::string& c, int64_t n) override { return i->CreateAccount(c, n); }
        bool LoadAccount(int64_t u, srv::AccountRecord& o) override { return i->LoadAccount(u, o); }
        void SaveAccount(const srv::AccountRecord& r, const std::array<bool, srv::kSectionCount>& c) override { i->SaveAccount(r, c); }
        void PutToken(const std::string& h, int64_t u, int64_t e) override { i->PutToken(h, u, e); }
        void DeleteTokensOf(int64_t u) override { i->DeleteTokensOf(u); }
        std::optional<std::pair<int64_t, int64_t>> FindToken(const std::string& h, int64_t n) override { return i->FindToken(h, n); }
        void ExtendToken(const std::string& h, int64_t e) override { i->ExtendToken(h, e); }
        void StartPlay(const srv::PlayRecord& p) override { i->StartPlay(p); }
        std::optional<srv::PlayRecord> CurrentPlay(int64_t u) override { return i->CurrentPlay(u); }
        void SetPlayState(int64_t u, int s, int w) override { i->SetPlayState(u, s, w); }
        int64_t AddPending(const srv::PendingGrant& g) override { return i->AddPending(g); }
        std::vector<srv::PendingGrant> ListPending(int64_t u, const std::string& k, int64_t n) override { return i->ListPending(u, k, n); }
        void DeletePending(const srv::PendingGrant& g) override { i->DeletePending(g); }
        void DeletePendingKind(int64_t u, const std::string& k) override { i->DeletePendingKind(u, k); }
        void DeletePendingRef(int64_t u, const std::string& k, const std::string& r) override { i->DeletePendingRef(u, k, r); }
        std::vector<srv::RankRow> TopScores(int n) override { return i->TopScores(n); }
        int64_t CountAbove(int64_t s, int64_t u) override { return i->CountAbove(s, u); }
        int64_t SdkUserId(const std::string& o, int64_t n) override { return i->SdkUserId(o, n); }
        void AddSdkEvent(const std::string& u, const std::string& e, const std::string& d, const std::string& x, int64_t n) override {
            i->AddSdkEvent(u, e, d, x, n);
        }
        void PruneSdkEvents(int64_t b) override { i->PruneSdkEvents(b); }
        void CapSdkEventsOf(const std::string& u, int k) override { i->CapSdkEventsOf(u, k); }
        void TouchProbe(int64_t n) override { i->TouchProbe(n); }
        std::vector<srv::AccountSummary> FindAccounts(const std::string& t, int n) override { return i->FindAccounts(t, n); }
        void SetBanned(int64_t u, bool b) override { i->SetBanned(u, b); }
        std::vector<int64_t> TokensOf(int64_t u, int64_t n) override { return i->TokensOf(u, n); }
        void AddAudit(const srv::AuditRow& r) override { i->AddAudit(r); }
        std::vector<srv::AuditRow> ListAudit(int64_t u, int64_t b, int n) override { return i->ListAudit(u, b, n); }
        srv::EconomyTotals Economy() override { return i->Economy(); }
        std::vector<std::pair<srv::AccountSummary, int64_t>> TopSpenders(const std::string& c, int n) override {
            return i->TopSpenders(c, n);
        }
        void Commit() override {
            // The first comparison keeps the counter from dropping below zero. Starting at 2, the
            // first commit throws and leaves 1, the second throws and leaves 0, and the third
            // passes. The inner Commit is not reached on a throw, so nothing is committed.
            if (store.conflicts > 0 && store.conflicts-- > 0) throw srv::StoreConflict("deadlock detected (40P01)");
            if (store.writeFailures > 0 && store.writeFailures-- > 0) throw srv::StoreWriteFailure("disk full");
            i->Commit();
            // Counted only after the inner commit has returned, so a commit that throws there is
            // not recorded as kept.
            ++store.commits;
        }
        std::unique_ptr<srv::StoreTransaction> i;
        FlakyStore& store;
    };
    std::unique_ptr<srv::Store> inner_;
};

// The complete response body for a failed write, built from the server's constants. Tests compare
// it byte for byte, so field order and spacing matter as well as the code.
const std::string kWriteFailed = std::string(R"({"code":")") + srv::kWriteFailedCode + R"(","message":")" +
                                 srv::kWriteFailedMessage + R"("})";

}  // namespace

TEST(ServerStoreFailure, ACallThatLosesARaceRunsAgainAndOneThatCannotWriteSaysSo) {
    if (OnPostgres()) GTEST_SKIP() << "the call layer's own rule; the SQLite pass covers it";
    rt::SetLogToStderr(false);
    std::string dir = TempDir();
    std::string error;
    auto config = srv::GameConfig::Load(FixtureConfigDir(), &error);
    ASSERT_TRUE(config) << error;
    // FlakyStore cannot be copied, so the game works on this very object and sees the counters set
    // below. It is declared before the game so that it is destroyed after it.
    FlakyStore store(srv::OpenSqliteStore({dir + "/db.sqlite", "normal"}));
    srv::ServerSettings settings;
    srv::Game game(config, settings, store);
    // Calls the game directly, without HTTP, using a fixed address and time so that neither varies
    // between cases.
    auto login = [&](const std::string& code) {
        srv::Params p;
        p.Add("code", code);
        return game.Handle("user/login", p, "127.0.0.1", 1700000000);
    };
    struct Case {
        const char* what;
        int conflicts, writeFailures;
        int status;
        std::string code;
        int commits;  // kept
    };
    // Two conflicts are within what the call layer repeats, so the third attempt commits once. A
    // thousand exceed it, and the call gives up as busy. A write failure is not repeated: a second
    // attempt would have succeeded, as only one failure is set.
    const Case cases[] = {
        {"two lost races, then kept", 2, 0, 200, "0", 1},
        {"racing every time: busy, not a fault", 1000, 0, 503, "50000", 0},
        {"a refused write", 0, 1, 503, srv::kWriteFailedCode, 0},
    };
    int n = 0;
    for (const Case& k : cases) {
        // The counters are set afresh because the busy case leaves most of its 1000 conflicts
        // unused; they would otherwise hit the write failure case first.
        store.conflicts = k.conflicts;
        store.writeFailures = k.writeFailures;
        store.commits = 0;
        // A new code for each case means that no login depends on an account left by an earlier
        // one.
        srv::Reply r = login("racer-" + std::to_string(n++));
        EXPECT_EQ(r.status, k.status) << k.what << ": " << r.body;
        auto j = rt::ParseJsonObject(r.body);
        EXPECT_EQ(j ? rt::MemberText(*j, "code") : "", k.code) << k.what;
        EXPECT_EQ(store.commits.load(), k.commits) << k.what;
    }
    std::filesystem::remove_all(dir);
}

// A standalone server whose files may not grow past 1 MB (a full disk, as
// far as it can tell).
TEST(ServerStoreFailure, AFullDiskAnswersItsOwnCodeAndHealthAndMetricsSaySo) {
    if (OnPostgres()) GTEST_SKIP() << "the SQLite pass covers a full disk";
    rt::SetLogToStderr(false);
    std::string dir = TempDir();
    // The login and account limits are set to 0 because the loop below sends thousands of new
    // logins from one address, and any answer other than success or the write failure fails the
    // test.
    ServerProcess child = SpawnServer({"--db", dir + "/server.db", "--config", FixtureConfigDir(), "--logins-per-minute", "0",
                                       "--accounts-per-hour", "0", "--access-log", "off"},
                                      [] {
                                          // The limit is 1,048,576 bytes and applies to each file
                                          // separately, not to their sum. Both the limit and an
                                          // ignored signal carry over when a process executes
                                          // another program.
                                          rlimit size{1 << 20, 1 << 20};
                                          setrlimit(RLIMIT_FSIZE, &size);
                                          signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
                                      });
    const int port = child.port;
    ASSERT_GT(port, 0);
    httplib::Client cli("127.0.0.1", port);
    cli.set_read_timeout(20, 0);

    // Besides proving that the server starts healthy, this request leaves a good answer in the
    // health cache, which the later check must not get back.
    auto health = cli.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // New accounts until the database can grow no more.
    int status = 0, failedAt = -1, errors = 0;
    std::string body;
    // Each request carries about 170 bytes of account text, so 20,000 of them send some 3.4 MB,
    // well past the limit. The loop normally ends much earlier, at the first failed write.
    for (int i = 0; i < 20000 && failedAt < 0; ++i) {
        std::string code = "filler-" + std::to_string(i) + "-" + std::string(100, 'x');
        auto res = cli.Post("/user/login", httplib::Headers{{"sKey", srv::kDefaultAccessKey}},
                            "code=" + code + "&nickname=" + std::string(60, 'n'), "application/json");
        ASSERT_TRUE(res) << "answered";
        if (res->status == 200) continue;
        status = res->status;
        body = res->body;
        // Only the exact write failure body ends the loop. Any other failure is counted and the
        // loop goes on, so a zero count later shows that the write failure came first.
        if (body == kWriteFailed) failedAt = i;
        else ++errors;
    }
    ASSERT_GE(failedAt, 0) << "the limit was never reached; last answer " << status << " " << body;
    EXPECT_EQ(status, 503);
    EXPECT_EQ(errors, 0) << "no other failure came first";
    // The health answer was cached a moment ago; it says so now all the same.
    health = cli.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    EXPECT_EQ(health->body, R"({"status":"store not writable"})");
    auto metrics = cli.Get("/metrics");
    ASSERT_TRUE(metrics);
    // The leading newline ties the match to the start of a line, so comment lines that mention the
    // metric do not match, and the trailing space marks the end of its name. The value follows
    // directly.
    const std::string counter = "\narena_store_write_failures_total ";
    size_t at = metrics->body.find(counter);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(std::atoi(metrics->body.c_str() + at + counter.size()), 1);
    EXPECT_NE(metrics->body.find(std::string("code=\"") + srv::kWriteFailedCode + "\""), std::string::npos);
    // The server is stopped before its directory is deleted, as it still has the database open.
    Reap(child, SIGTERM);
    std::filesystem::remove_all(dir);
}

TEST(ServerStoreFailure, CheckRefusesADatabaseItCouldNotWrite) {
    if (OnPostgres()) GTEST_SKIP() << "the PostgreSQL pass checks its own";
    if (geteuid() == 0) GTEST_SKIP() << "file modes do not bind root";
    rt::SetLogToStderr(false);
    std::string dir = TempDir();
    srv::ServerSettings s;
    s.configDir = FixtureConfigDir();
    s.dbPath = dir + "/server.db";
    { srv::OpenSqliteStore({s.dbPath, "normal"}); }
    std::string report;
    // The check must pass while the file is writable, so that the failure after the mode change
    // can only come from the mode.
    EXPECT_TRUE(srv::Server::Check(s, &report)) << report;
    // This replaces the whole mode, leaving the owner able to read the file but not to write it.
    std::filesystem::permissions(s.dbPath, std::filesystem::perms::owner_read);
    EXPECT_FALSE(srv::Server::Check(s, &report));
    EXPECT_NE(report.find("read-only"), std::string::npos) << report;
    srv::Server server;
    std::string error;
    // Start gets the same settings as the check and must refuse for the same reason, so the check
    // predicts what a real start does.
    EXPECT_EQ(server.Start(s, &error), -1) << "nor is it served";
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    std::filesystem::permissions(s.dbPath, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir);
}

namespace {

class ServerStoreFailurePg : public ServerTest {
protected:
    void SetUp() override {
        // A skip in SetUp returns before the base fixture starts its server, and the test body is
        // then not run.
        if (!OnPostgres()) GTEST_SKIP() << "PostgreSQL pass only";
        ServerTest::SetUp();
    }
    std::string Name(const std::string& address) const {
        size_t a = address.find(":///") + 4;
        return address.substr(a, address.find('?') - a);
    }
    // Takes the value after "host=" up to the next "&" or the end, so "host=/tmp/pg&port=5" gives
    // "/tmp/pg". The address must contain "host=".
    std::string Socket(const std::string& address) const {
        std::string d = address.substr(address.find("host=") + 5);
        return d.substr(0, d.find('&'));
    }
    // Every session on the database ends; the pool reconnects at its next call.
    void DropSessions() {
        // The administrative session excludes its own process id, since it would otherwise end
        // itself before finishing the others.
        PgDatabase::Admin(Socket(pgDb_), "DO $$ BEGIN PERFORM pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname='" +
                                             Name(pgDb_) + "' AND pid<>pg_backend_pid(); END $$");
    }
};

}  // namespace

TEST_F(ServerStoreFailurePg, AReadOnlyDatabaseAnswersItsOwnCodeAndCheckOnlyReads) {
    // The token is fetched while the database is still writable, because a login has to store it.
    std::string token = TokenFor("readonly");
    PgDatabase::Admin(Socket(pgDb_), "ALTER DATABASE " + Name(pgDb_) + " SET default_transaction_read_only = on");
    // A database's default settings apply only to sessions opened afterwards, so pooled
    // connections would stay writable unless they are ended here.
    DropSessions();
    std::string report;
    EXPECT_FALSE(srv::Server::Check(settings_, &report));
    EXPECT_NE(report.find("read-only"), std::string::npos) << report;
    Answer a;
    // Calls made on connections that were just ended may answer differently at first, so up to 20
    // tries are allowed before the expected code is required.
    for (int i = 0; i < 20 && a.Code() != srv::kWriteFailedCode; ++i)
        a = Plain("client/set", token, {{"key", "k"}, {"val", "1"}, {"type", "string"}});
    EXPECT_EQ(a.status, 503);
    EXPECT_EQ(a.text, kWriteFailed);
    auto health = client_->Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    EXPECT_EQ(health->body, R"({"status":"store not writable"})");
    EXPECT_EQ(server_.MetricsText().find("arena_store_write_failures_total 0\n"), std::string::npos) << "counted";

    // Writable again: served again.
    PgDatabase::Admin(Socket(pgDb_), "ALTER DATABASE " + Name(pgDb_) + " RESET default_transaction_read_only");
    DropSessions();
    // `a` still holds the failed answer, so the loop makes at least one call. The retries again
    // allow for dropped connections.
    for (int i = 0; i < 20 && !a.Ok(); ++i) a = Plain("client/set", token, {{"key", "k"}, {"val", "2"}, {"type", "string"}});
    EXPECT_TRUE(a.Ok()) << a.text;
    EXPECT_TRUE(srv::Server::Check(settings_, &report)) << report;

    // Checking an empty database leaves it empty.
    std::string why;
    std::string empty = PgDatabase::Create(&why);
    srv::ServerSettings fresh = settings_;
    fresh.dbPath = empty;
    EXPECT_TRUE(srv::Server::Check(fresh, &report)) << report;
    EXPECT_NE(report.find("no tables yet"), std::string::npos) << report;
    // The table count is read over a separate connection, independently of the server's own
    // report.
    PGconn* c = PQconnectdb(empty.c_str());
    PGresult* r = PQexec(c, "SELECT COUNT(*) FROM pg_tables WHERE schemaname='public'");
    // The value is text that belongs to the result, so it is compared as a string before the
    // result is cleared.
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "0") << "checking created nothing";
    PQclear(r);
    PQfinish(c);
    PgDatabase::Drop(empty);
}

// Logins on node A replace the token that calls on node B are using, in 30
// rounds: every call answers (success or "login expired"), never a 500. The
// tokens are made two hours old, so each call also slides its expiry (a
// write to the token row, the one that used to come before the account's).
TEST_F(ServerStoreFailurePg, LoginsRacingCallsWithTheOldTokenOnTwoNodesNeverAnswer500) {
    srv::Server second;
    std::string error;
    // The second node gets the fixture's settings and so the same database, but the clients reach
    // it through its own port.
    int portB = second.Start(settings_, &error);
    ASSERT_GT(portB, 0) << error;
    const int kRounds = 30, kCallers = 8, kLogins = 2;
    std::atomic<int> fivehundreds{0}, unexpected{0}, answered{0};
    for (int round = 0; round < kRounds; ++round) {
        const std::string code = "race-" + std::to_string(round);
        std::string old = TokenFor(code);
        PGconn* db = PQconnectdb(pgDb_.c_str());
        // Moves every token's expiry back by 7200 seconds, those of earlier rounds included. It
        // must finish before the threads are released, so that the old token is already aged at
        // the first call.
        PQclear(PQexec(db, "UPDATE tokens SET expires_at = expires_at - 7200"));
        PQfinish(db);
        // Each thread creates its client and then waits on this flag, so the requests start nearly
        // together and not in the order the threads were created.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int k = 0; k < kLogins; ++k) {
            // The index is copied because the loop changes it. The other captures are references,
            // which stay valid because the threads are joined before the round ends.
            threads.emplace_back([&, k] {
                httplib::Client a("127.0.0.1", port_);
                while (!go) std::this_thread::yield();
                int status = 0;
                rt::Json j = PostTo(a, "/user/login", "code=" + code, &status);
                fivehundreds += status >= 500;
                // A login must succeed every time, even against the other login for the same code;
                // "login expired" is accepted only from the callers below.
                unexpected += rt::MemberText(j, "code") != "0";
                ++answered;
                (void)k;
            });
        }
        for (int k = 0; k < kCallers; ++k) {
            threads.emplace_back([&, k] {
                httplib::Client b("127.0.0.1", portB);
                while (!go) std::this_thread::yield();
                for (int n = 0; n < 3; ++n) {
                    int status = 0;
                    // Odd callers send a plain setting change and even ones an encoded deduction,
                    // four of each, so both query forms are raced with the old token.
                    std::string q = k % 2 ? ServerTest::PlainQuery(old, {{"t", "1"}, {"key", "r"}, {"val", std::to_string(n)}, {"type", "string"}})
                                          : ServerTest::EncodedQuery(old, ServerTest::WithT({{"item", "1000"}, {"num", "1"}}));
                    rt::Json j = PostTo(b, k % 2 ? "/client/set" : "/fission/deduct", q, &status);
                    fivehundreds += status >= 500;
                    std::string c = rt::MemberText(j, "code");
                    // Code 10001 is the "login expired" answer, which is expected once a login on
                    // the first node has replaced the token.
                    unexpected += c != "0" && c != "10001";
                    ++answered;
                }
            });
        }
        go = true;
        for (auto& t : threads) t.join();
    }
    // 30 rounds of 2 logins and 8 callers with 3 calls each make 780 answers. Matching the total
    // shows that no thread stopped early, which would make the two zero counts below mean less.
    EXPECT_EQ(answered.load(), kRounds * (kLogins + kCallers * 3));
    EXPECT_EQ(fivehundreds.load(), 0);
    EXPECT_EQ(unexpected.load(), 0);
    second.Stop();
}
