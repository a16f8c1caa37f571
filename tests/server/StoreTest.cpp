/*
 * Exercises the SQLite store through its transactions and, beside them, through raw SQLite handles
 * and the file system. The raw handles prepare files that the store must refuse or upgrade, and
 * they show what another reader of the file would see. The tests cover refusal of unusable files,
 * rollback, copying of the log, holding and sharing of the file under load, and upgrade of an
 * older layout. Stores and handles are closed before their folder is removed or the file is opened
 * for the next step.
 */
#include "ServerTestSupport.h"
#include "srv/Store.h"

#include <sqlite3.h>

#include <fstream>
#include <thread>

using namespace srvtest;

TEST(ServerStore, RefusesFilesItCannotOwn) {
    std::string dir = TempDir();
    { auto store = srv::OpenSqliteStore({dir + "/a.db", "normal"}); }
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/a.db").c_str(), &h), SQLITE_OK);
    // The file is a valid store made by the line above; only its version number is raised, so the
    // refusal can come from nothing else.
    sqlite3_exec(h, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    EXPECT_THROW(srv::OpenSqliteStore({dir + "/a.db", "normal"}), std::runtime_error) << "made by a newer server";

    // Long enough to be read as a file header, yet without the signature that SQLite files start
    // with.
    std::ofstream(dir + "/junk.db") << "this is not a database, just text that goes on for a while............";
    EXPECT_THROW(srv::OpenSqliteStore({dir + "/junk.db", "normal"}), std::runtime_error);
    EXPECT_THROW(srv::OpenSqliteStore({dir + "/no/such/dir/x.db", "normal"}), std::runtime_error);

    srv::Server server;
    srv::ServerSettings s;
    s.dbPath = dir + "/junk.db";
    s.configDir = FixtureConfigDir();
    std::string error;
    // Start reports the store's failure as -1 with a message, where opening the store directly
    // throws.
    EXPECT_EQ(server.Start(s, &error), -1);
    EXPECT_FALSE(error.empty());
    // The database path is now usable, so the second failure has to come from the empty
    // configuration folder, and the message must name the file it looked for.
    s.dbPath = dir + "/fresh.db";
    s.configDir = dir;  // no document there
    EXPECT_EQ(server.Start(s, &error), -1);
    EXPECT_NE(error.find("config.json"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ServerStore, ATransactionDroppedWithoutCommitChangesNothing) {
    std::string dir = TempDir();
    auto store = srv::OpenSqliteStore({dir + "/t.db", "normal"});
    int64_t id;
    {
        // The inner braces end each transaction before the next Begin. This one commits, so its
        // account has to survive what follows.
        auto tx = store->Begin();
        id = tx->CreateAccount("kept", 1);
        tx->Commit();
    }
    {
        // Holds both a new account and a change to a committed one, and is destroyed without
        // Commit; the checks below expect neither to remain.
        auto tx = store->Begin();
        tx->CreateAccount("dropped", 2);
        srv::AccountRecord rec;
        ASSERT_TRUE(tx->LoadAccount(id, rec));
        rec.sections[0] = R"({"money":5})";
        // Flags which sections SaveAccount is to write; only section 0 was altered.
        std::array<bool, srv::kSectionCount> changed{};
        changed[0] = true;
        tx->SaveAccount(rec, changed);
    }
    auto tx = store->Begin();
    EXPECT_FALSE(tx->FindAccountByCode("dropped"));
    srv::AccountRecord rec;
    ASSERT_TRUE(tx->LoadAccount(id, rec));
    EXPECT_EQ(rec.sections[0], "{}");
    // Codes are bound, never pasted into SQL.
    std::string evil = "x'); DELETE FROM accounts; --";
    // Pasted into a statement, this code would close the string and delete the accounts. Finding
    // it again, and "kept" beside it, shows that it was stored as plain text.
    int64_t other = tx->CreateAccount(evil, 3);
    EXPECT_EQ(tx->FindAccountByCode(evil), other);
    EXPECT_EQ(tx->FindAccountByCode("kept"), id);
    tx->Commit();
    std::filesystem::remove_all(dir);
}

TEST(ServerStore, TheLogIsCopiedIntoTheDatabaseWhileRunning) {
    std::string dir = TempDir();
    std::string path = dir + "/c.db";
    auto store = srv::OpenSqliteStore({path, "normal"});
    // Commits go to the log first, so the size of the main file moves only when the log is copied
    // into it.
    auto before = std::filesystem::file_size(path);
    for (int i = 0; i < 50; ++i) {
        auto tx = store->Begin();
        // The padding adds 200 bytes per code, about 10 KB over 50 accounts, so that the copied
        // data needs more room in the file.
        tx->CreateAccount("acc-" + std::to_string(i) + std::string(200, 'x'), i);
        tx->Commit();
    }
    // The background checkpoint runs a few times a second; without it the
    // database file would stay as it was and the log would grow for ever.
    bool grew = false;
    // Polls for at least 3 seconds (300 times 10 ms) and stops at the first growth. The store
    // stays open meanwhile, so closing it cannot be what copied the log.
    for (int i = 0; i < 300 && !grew; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        grew = std::filesystem::file_size(path) > before;
    }
    EXPECT_TRUE(grew);
    store.reset();
    std::filesystem::remove_all(dir);
}

// Accounts in the file as another process sees them; -1 while the file is held.
static int64_t AccountsSeenBeside(const std::string& path) {
    sqlite3* h = nullptr;
    // A failed open, prepare or step leaves this at -1. No busy timeout is set, so a locked file
    // is reported at once and not waited for.
    int64_t n = -1;
    if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM accounts", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        // Finalizing a null statement does nothing, and SQLite wants the handle closed even after
        // a failed open, so both calls run on every path.
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return n;
}

TEST(ServerStore, UnderLoadTheFileIsHeldAndSharedAgainOnceCallsPause) {
    std::string dir = TempDir();
    std::string path = dir + "/busy.db";
    auto store = srv::OpenSqliteStore({path, "normal"});
    ASSERT_EQ(AccountsSeenBeside(path), 0) << "a quiet store shares its file";
    // Calls that fill the log (a page or two each) until the store holds the file.
    int64_t made = 0;
    bool held = false;
    // The cap turns a store that never holds its file into a failure instead of an endless loop.
    // `made` counts committed accounts and is what the later checks compare with.
    while (!held && made < 40000) {
        auto tx = store->Begin();
        tx->CreateAccount("busy-" + std::to_string(made) + std::string(3000, 'x'), made);
        tx->Commit();
        ++made;
        // Looks only after every 500th commit, because each look opens a connection of its own.
        if (made % 500 == 0) held = AccountsSeenBeside(path) < 0;
    }
    ASSERT_TRUE(held) << "the file was never held, " << made << " calls";
    {
        // Held or not, the store goes on serving.
        auto tx = store->Begin();
        EXPECT_TRUE(tx->FindAccountByCode("busy-0" + std::string(3000, 'x')));
        tx->CreateAccount("after", 0);
        tx->Commit();
        ++made;
    }
    // Calls pause: the file is shared again, with every committed call in it.
    int64_t seen = -1;
    // Waits for at least 10 seconds if need be and ends at the first successful read, so that very
    // first view must already contain all the commits.
    for (int i = 0; i < 1000 && seen < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = AccountsSeenBeside(path);
    }
    EXPECT_EQ(seen, made);
    EXPECT_NO_THROW(srv::CheckSqliteStore({path, "normal"}));
    store.reset();
    // Closing the store must lose nothing: the count is read again with no store open.
    EXPECT_EQ(AccountsSeenBeside(path), made);
    std::filesystem::remove_all(dir);
}

TEST(ServerStore, EarlierLayoutsAreBroughtForward) {
    std::string dir = TempDir();
    std::string path = dir + "/old.db";
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &h), SQLITE_OK);
    // Tables as layout version 1 had them, with one row in each, so the upgrade has data to carry
    // over as well as columns to change.
    const char* old = R"(
        CREATE TABLE accounts(user_id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, created_at INTEGER NOT NULL,
            nickname TEXT NOT NULL DEFAULT '', avatar TEXT NOT NULL DEFAULT '', score INTEGER NOT NULL DEFAULT 0,
            s_user TEXT NOT NULL DEFAULT '{}', s_user_base TEXT NOT NULL DEFAULT '{}', s_user_invite TEXT NOT NULL DEFAULT '{}',
            s_user_sign TEXT NOT NULL DEFAULT '{}', s_user_lottery TEXT NOT NULL DEFAULT '{}', s_user_share TEXT NOT NULL DEFAULT '{}',
            s_user_video TEXT NOT NULL DEFAULT '{}', s_user_mall TEXT NOT NULL DEFAULT '{}',
            s_user_achievement TEXT NOT NULL DEFAULT '{}', s_user_client TEXT NOT NULL DEFAULT '[]');
        CREATE TABLE plays(play_id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, mission INTEGER NOT NULL,
            started_at INTEGER NOT NULL, state INTEGER NOT NULL, win INTEGER NOT NULL DEFAULT -1);
        CREATE TABLE pending(id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, kind TEXT NOT NULL,
            ref TEXT NOT NULL, code INTEGER NOT NULL, amount INTEGER NOT NULL, expires_at INTEGER NOT NULL);
        INSERT INTO accounts(user_id, code, created_at) VALUES(10001, 'old', 1);
        INSERT INTO plays VALUES('p1', 10001, 1, 1, 0, -1);
        INSERT INTO pending(user_id, kind, ref, code, amount, expires_at) VALUES(10001, 'credit', '', 1000, 40, 99999999999);
        PRAGMA user_version=1;)";
    ASSERT_EQ(sqlite3_exec(h, old, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);

    auto store = srv::OpenSqliteStore({path, "normal"});
    auto tx = store->Begin();
    auto kept = tx->ListPending(10001, "credit", 100);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].amount, 40);
    srv::PlayRecord p;
    p.playId = "p2";
    p.userId = 10001;
    p.mission = 2;
    // The account already has play p1 from the old file; after this call the current play has to
    // be p2.
    tx->StartPlay(p);
    EXPECT_EQ(tx->CurrentPlay(10001)->playId, "p2");
    // Adds a copy of the entry that came from the old file, with the same account, kind and
    // reference. It must become a second row beside the first.
    tx->AddPending(kept[0]);
    EXPECT_EQ(tx->ListPending(10001, "credit", 100).size(), 2u);
    tx->Commit();
    std::filesystem::remove_all(dir);
}
