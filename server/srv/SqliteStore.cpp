// SQLite storage: WAL journal, one IMMEDIATE transaction per call, statements
// prepared once and always bound (no value is ever pasted into SQL text).
//
// One connection serves every thread, one transaction at a time. SQLite
// admits a single writer anyway and nearly every call writes, so a mutex in
// front is both the simplest and the fastest arrangement (no busy retries).
//
// Checkpoints, and the file lock the connection keeps under load: see
// SqliteLog.

#include "srv/Store.h"
#include "srv/SqliteLog.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <unistd.h>

namespace srv {

namespace {

// Has to go up together with the number that Upgrade writes. If only this constant rose, files
// would stay at the old number and every start would run Upgrade again.
constexpr int kSchemaVersion = 3;

// Failures that mean the database does not keep writes.
bool IsWriteFailure(int rc) {
    // Extended result codes keep the primary code in their low byte: SQLITE_IOERR_FSYNC is 1034,
    // and 1034 & 0xff is 10, SQLITE_IOERR. Without the mask such codes would pass as ordinary
    // errors.
    int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN;
}

// Chooses the exception type, so that callers can tell a database that no longer takes writes from
// a failed statement. The text comes from the connection's latest error, so call this before using
// the connection for anything else.
[[noreturn]] void Throw(sqlite3* db, int rc, const std::string& what) {
    std::string why = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (IsWriteFailure(rc)) throw StoreWriteFailure(why);
    throw std::runtime_error(why);
}

// A damaged file is refused before anything is written to it: serving from
// it would answer errors for every account on a bad page, for ever. The
// quick check reads every page once: 0.7 s for a 600 MB file in the page
// cache, about 11 s from a cold disk.
void CheckIntact(sqlite3* db, const std::string& path) {
    sqlite3_stmt* st = nullptr;
    std::string finding;
    // The 4 limits how many problems are listed, which keeps the message readable on a badly
    // damaged file. An intact file gives a single row, "ok", and finding stays empty.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(4)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* line = sqlite3_column_text(st, 0);
            std::string text = line ? reinterpret_cast<const char*>(line) : "";
            if (text == "ok") continue;
            // Keeps the whole finding on one line of the message.
            for (char& ch : text)
                if (ch == '\n') ch = ' ';
            finding += (finding.empty() ? "" : "; ") + text;
        }
    }
    // A scan that broke off without naming a problem is a finding too. This covers a failed
    // prepare, which skips the loop with rc still holding its error.
    if (rc != SQLITE_DONE && finding.empty()) finding = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (finding.empty()) return;
    // Masked so that extended forms count as well: SQLITE_BUSY_RECOVERY is 261, and 261 & 0xff is
    // 5, SQLITE_BUSY.
    int code = sqlite3_extended_errcode(db) & 0xff;
    // Locked or busy is another process at work, not damage.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        throw std::runtime_error("database " + path + " is in use by another process: " + finding);
    throw std::runtime_error(
        "database " + path + " is damaged (" + finding + "); not starting on it. To recover: stop every server "
        "using it, move " + path + " and its -wal and -shm files aside (say to " + path + ".damaged), then put "
        "your latest backup in its place, or salvage what is readable with: sqlite3 " + path + ".damaged .recover "
        "| sqlite3 " + path + " ; or start with --db NEW_PATH for an empty database.");
}

// A file opened read-only (write-protected, or on a read-only mount) would
// answer every call with a failed write: refused before serving.
void CheckWritable(sqlite3* db, const std::string& path) {
    // The call gives 1 for read-only, 0 for writable and -1 for an unknown database name, hence
    // the comparison with 1.
    if (sqlite3_db_readonly(db, "main") == 1)
        throw StoreWriteFailure("database " + path + " is read-only: the server needs to write it");
    // A bare file name has no parent path, so it is made absolute first to get the folder it
    // really lives in. The overload with an error code does not throw for a failed lookup.
    std::error_code ec;
    std::string dir = std::filesystem::absolute(path, ec).parent_path().string();
    // The log and its index live beside the file.
    if (access(dir.c_str(), W_OK) != 0)
        throw StoreWriteFailure("the folder of database " + path + " is read-only: the server writes its log there");
}

// Owns the connection, its prepared statements, the mutex in front of them and the checkpoint
// thread. The connection is opened with NOMUTEX, so SQLite does no locking for it: once Init has
// started SqliteLog, whoever uses the connection must hold Mutex().
class Db {
public:
    // A failed open can still hand back a handle, which carries the error text and has to be
    // closed. A null handle means there was no memory for one.
    explicit Db(const SqliteOptions& options) {
        if (sqlite3_open_v2(options.path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw std::runtime_error("cannot open database " + options.path + ": " + why);
        }
        try {
            // The destructor does not run when a constructor throws, so the connection is closed
            // by hand. SqliteLog is created as the last step of Init, so no thread is using the
            // connection at that point.
            Init(options);
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }

    // The order matters. The timeout comes first so the checks wait for another process instead of
    // failing at once; both checks come before the first statement that can write; and SqliteLog
    // comes last, since its thread starts using the connection as soon as it exists.
    void Init(const SqliteOptions& options) {
        sqlite3_busy_timeout(db_, SqliteLog::kStoreBusyMs);
        CheckIntact(db_, options.path);
        CheckWritable(db_, options.path);
        Exec("PRAGMA journal_mode=WAL");
        // Any text other than "full" selects NORMAL. In WAL mode NORMAL syncs the log at
        // checkpoints and not at each commit, so a power cut can undo the latest commits without
        // damaging the file; FULL syncs at each commit.
        Exec(options.synchronous == "full" ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        // SQLite keeps this per connection and normally has it off. Without it the REFERENCES
        // clauses below would be accepted but not enforced.
        Exec("PRAGMA foreign_keys=ON");

        // IF NOT EXISTS leaves the tables of an older file exactly as they are. A column added
        // here therefore reaches existing files only if Upgrade adds it too.
        Exec(R"(CREATE TABLE IF NOT EXISTS accounts(
                user_id INTEGER PRIMARY KEY,
                code TEXT NOT NULL UNIQUE,
                created_at INTEGER NOT NULL,
                nickname TEXT NOT NULL DEFAULT '',
                avatar TEXT NOT NULL DEFAULT '',
                score INTEGER NOT NULL DEFAULT 0,
                s_user TEXT NOT NULL DEFAULT '{}', s_user_base TEXT NOT NULL DEFAULT '{}',
                s_user_invite TEXT NOT NULL DEFAULT '{}', s_user_sign TEXT NOT NULL DEFAULT '{}',
                s_user_lottery TEXT NOT NULL DEFAULT '{}', s_user_share TEXT NOT NULL DEFAULT '{}',
                s_user_video TEXT NOT NULL DEFAULT '{}', s_user_mall TEXT NOT NULL DEFAULT '{}',
                s_user_achievement TEXT NOT NULL DEFAULT '{}', s_user_client TEXT NOT NULL DEFAULT '[]',
                banned INTEGER NOT NULL DEFAULT 0))");
        // Has the same order as TopScores, so the leading rows are read straight from the index
        // without sorting the accounts.
        Exec("CREATE INDEX IF NOT EXISTS accounts_score ON accounts(score DESC, user_id)");
        Exec(R"(CREATE TABLE IF NOT EXISTS tokens(
                hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES accounts(user_id),
                expires_at INTEGER NOT NULL))");
        // The primary key finds a token by its hash; this index serves the lookups by account in
        // DeleteTokensOf and TokensOf.
        Exec("CREATE INDEX IF NOT EXISTS tokens_user ON tokens(user_id)");
        // user_id as the primary key allows one play per account, which StartPlay relies on to
        // replace the previous one.
        Exec(R"(CREATE TABLE IF NOT EXISTS plays(
                user_id INTEGER PRIMARY KEY REFERENCES accounts(user_id), play_id TEXT NOT NULL,
                mission INTEGER NOT NULL, started_at INTEGER NOT NULL, state INTEGER NOT NULL,
                win INTEGER NOT NULL DEFAULT -1))");
        // Clustered by owner: a call touches one page of it, not a table and an index.
        Exec(R"(CREATE TABLE IF NOT EXISTS pending(
                user_id INTEGER NOT NULL REFERENCES accounts(user_id), kind TEXT NOT NULL, id INTEGER NOT NULL,
                ref TEXT NOT NULL, code INTEGER NOT NULL, amount INTEGER NOT NULL, expires_at INTEGER NOT NULL,
                PRIMARY KEY(user_id, kind, id)) WITHOUT ROWID)");
        Exec(R"(CREATE TABLE IF NOT EXISTS sdk_users(
                sdk_id INTEGER PRIMARY KEY AUTOINCREMENT, openid TEXT NOT NULL UNIQUE, created_at INTEGER NOT NULL))");
        Exec(R"(CREATE TABLE IF NOT EXISTS sdk_events(
                id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT NOT NULL, event_id TEXT NOT NULL,
                detail TEXT NOT NULL, extra TEXT NOT NULL, at INTEGER NOT NULL))");
        // Serves CapSdkEventsOf, which walks one device's events from the newest back.
        Exec("CREATE INDEX IF NOT EXISTS sdk_events_uuid ON sdk_events(uuid, id)");
        // Serves PruneSdkEvents, which picks events by age alone.
        Exec("CREATE INDEX IF NOT EXISTS sdk_events_at ON sdk_events(at)");
        Exec("CREATE TABLE IF NOT EXISTS health_probe(id INTEGER PRIMARY KEY, at INTEGER NOT NULL)");
        // Operators' actions; the server only ever adds rows.
        Exec(R"(CREATE TABLE IF NOT EXISTS audit(
                id INTEGER PRIMARY KEY AUTOINCREMENT, at INTEGER NOT NULL, operator TEXT NOT NULL,
                user_id INTEGER NOT NULL, action TEXT NOT NULL, reason TEXT NOT NULL,
                before TEXT NOT NULL, after TEXT NOT NULL))");
        Exec("CREATE INDEX IF NOT EXISTS audit_user ON audit(user_id, id)");
        // The layout's version, so a later server can tell what it opened.
        {
            // A new file reports version 0, so it goes through Upgrade as well. The tables just
            // made already pass the tests there, and only the version number is written.
            sqlite3_stmt* st = nullptr;
            int version = 0;
            if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                version = sqlite3_column_int(st, 0);
            // Finalized before Upgrade runs, because a statement still in progress on this
            // connection can make DROP TABLE fail as locked.
            sqlite3_finalize(st);
            if (version > kSchemaVersion) throw std::runtime_error("database " + options.path + " was made by a newer server");
            if (version < kSchemaVersion) Upgrade();
        }
        log_ = std::make_unique<SqliteLog>(db_, mutex_, options.path);
    }
    // Brings files of the earlier layouts forward, in one transaction.
    void Upgrade() {
        // SQLite rolls back table changes and user_version like ordinary rows, so a failure
        // halfway leaves the old layout with its old number and the next start tries again. The
        // steps test the columns they find instead of the version, so a file of any earlier layout
        // can enter here.
        Exec("BEGIN IMMEDIATE");
        try {
            // Plays were once kept per play; only the latest per account matters.
            if (ColumnKeyPosition("plays", "user_id") != 1) {
                // The old rows are not carried over: a play under way at the time of the upgrade
                // is gone, and CurrentPlay finds nothing for that account.
                Exec("DROP TABLE plays");
                Exec(R"(CREATE TABLE plays(
                        user_id INTEGER PRIMARY KEY REFERENCES accounts(user_id), play_id TEXT NOT NULL,
                        mission INTEGER NOT NULL, started_at INTEGER NOT NULL, state INTEGER NOT NULL,
                        win INTEGER NOT NULL DEFAULT -1))");
            }
            // Pending grants were once a rowid table with an index.
            if (ColumnKeyPosition("pending", "id") == 1) {
                // SQLite cannot change a primary key in place, so the rows are copied into a new
                // table that then takes the old name. In the old layout id was the first key
                // column; in this one it is the third, so the step is not repeated.
                Exec(R"(CREATE TABLE pending_new(
                        user_id INTEGER NOT NULL REFERENCES accounts(user_id), kind TEXT NOT NULL, id INTEGER NOT NULL,
                        ref TEXT NOT NULL, code INTEGER NOT NULL, amount INTEGER NOT NULL, expires_at INTEGER NOT NULL,
                        PRIMARY KEY(user_id, kind, id)) WITHOUT ROWID)");
                Exec("INSERT INTO pending_new SELECT user_id, kind, id, ref, code, amount, expires_at FROM pending");
                Exec("DROP TABLE pending");
                Exec("ALTER TABLE pending_new RENAME TO pending");
            }
            // Operators may ban an account (layout 3).
            if (!HasColumn("accounts", "banned")) Exec("ALTER TABLE accounts ADD COLUMN banned INTEGER NOT NULL DEFAULT 0");
            // The same number as kSchemaVersion, written inside the transaction so that the layout
            // and its number change together.
            Exec("PRAGMA user_version=3");
            Exec("COMMIT");
        } catch (...) {
            // Calls SQLite directly because Exec throws, and an exception from here would replace
            // the one that says what went wrong.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    bool HasColumn(const char* table, const char* column) {
        sqlite3_stmt* st = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db_, "SELECT 1 FROM pragma_table_info(?1) WHERE name=?2", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, column, -1, SQLITE_STATIC);
            found = sqlite3_step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
        return found;
    }

    // Position of `column` in the primary key of `table` (0: not in it).
    int ColumnKeyPosition(const char* table, const char* column) {
        sqlite3_stmt* st = nullptr;
        int pk = 0;
        if (sqlite3_prepare_v2(db_, "SELECT pk FROM pragma_table_info(?1) WHERE name=?2", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, column, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) pk = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
        return pk;
    }

    // The order is required. Ending the log joins its thread and removes its hook while the
    // connection is still open. The statements go next, because sqlite3_close refuses to close a
    // connection that still has any.
    ~Db() {
        log_.reset();
        for (auto& [sql, st] : cache_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // For fixed statements without values; anything with values goes through Stmt. A failure
    // becomes an exception through Throw, so a full disk at COMMIT arrives as StoreWriteFailure.
    void Exec(const char* sql) {
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) Throw(db_, rc, "sqlite");
    }

    // The cache compares addresses and not text, so sql must be a string literal or something else
    // that lives as long as the Db. A temporary buffer whose address was used again would bring
    // back the wrong statement. One literal also means one statement: two live Stmt objects made
    // from it would reset each other.
    sqlite3_stmt* Prepare(const char* sql) {
        auto it = cache_.find(sql);
        if (it != cache_.end()) {
            // Resetting alone keeps the old bindings, so they are cleared as well. A parameter
            // left unbound is then NULL and not a value from the previous call.
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* st = nullptr;
        // The flag tells SQLite that the statement will be kept for long, so it avoids using up
        // its small pool of fast memory for it.
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
        cache_[sql] = st;
        return st;
    }

    sqlite3* Handle() { return db_; }
    std::mutex& Mutex() { return mutex_; }

private:
    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> cache_;  // keyed by the literal's address
    // SqliteLog keeps a reference to this mutex, so it is declared before log_ and outlives it.
    std::mutex mutex_;
    std::unique_ptr<SqliteLog> log_;
};

// A bound statement; steps are checked and the statement is reset on scope exit.
class Stmt {
public:
    // Borrows the statement from the cache of the Db and never finalizes it, so a Stmt must not
    // outlive its Db.
    Stmt(Db& db, const char* sql) : db_(db), st_(db.Prepare(sql)) {}
    // Ends a query that was left after its first row, as most lookups here are. Left open, it
    // would keep its read going past the transaction and hold back checkpoints. The result is
    // ignored because Row has already reported a failed step.
    ~Stmt() { sqlite3_reset(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Parameters count from 1, while the columns read by Int and Text count from 0.
    Stmt& Bind(int i, int64_t v) {
        Check(sqlite3_bind_int64(st_, i, v));
        return *this;
    }
    Stmt& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary string may be bound.
        // Passing the length keeps zero bytes inside the text.
        Check(sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // Moves one row on: true with a row to read, false at the end, an exception for anything else.
    // A lock or a full disk can therefore not be mistaken for an empty result.
    bool Row() {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Throw(db_.Handle(), rc, "sqlite step");
    }
    // A write happens only when it is stepped, so a chain of Bind calls without Run changes
    // nothing. Rows, if there are any, are discarded.
    void Run() {
        while (Row()) {
        }
    }
    // A NULL column reads as 0.
    int64_t Int(int col) { return sqlite3_column_int64(st_, col); }
    std::string Text(int col) {
        // The text is fetched before its length, because fetching may convert the value and the
        // length has to be that of the converted text. NULL becomes an empty string.
        const unsigned char* p = sqlite3_column_text(st_, col);
        int n = sqlite3_column_bytes(st_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw std::runtime_error(std::string("sqlite bind: ") + sqlite3_errmsg(db_.Handle()));
    }
    Db& db_;
    sqlite3_stmt* st_;
};

// Column names of the sections, fixed text (never built from input).
const char* const kSaveSection[kSectionCount] = {
    "UPDATE accounts SET s_user=?1 WHERE user_id=?2",
    "UPDATE accounts SET s_user_base=?1 WHERE user_id=?2",
    "UPDATE accounts SET s_user_invite=?1 WHERE user_id=?2",
    "UPDATE accounts SET s_user_sign=?1 WHERE user_id=?2",
    "UPDATE accounts SET s_user_lottery=?1 WHERE user_id=?2",
    "UPDATE accounts SET s_user_share=?1 WHERE user_id=?2",
    "UPDATE accounts SET s_user_video=?1 WHERE user_id=?2",
    "UPDATE accounts SET s_user_mall=?1 WHERE user_id=?2",
    "UPDATE accounts SET s_user_achievement=?1 WHERE user_id=?2",
    "UPDATE accounts SET s_user_client=?1 WHERE user_id=?2",
};

// Holds the store's mutex from construction to destruction, so transactions run strictly one after
// another. A thread must not begin a second one while it still has the first: the mutex is not
// recursive.
class SqliteTransaction : public StoreTransaction {
public:
    // IMMEDIATE takes the write lock at the start, so a transaction that reads first cannot fail
    // later when it turns to writing. If BEGIN throws, lock_ is already built and gives the mutex
    // back.
    explicit SqliteTransaction(Db& db) : db_(db), lock_(db.Mutex()) { db_.Exec("BEGIN IMMEDIATE"); }
    // Without a Commit, everything is undone. This body runs before lock_ is destroyed, so the
    // rollback still happens under the mutex. Nothing may leave a destructor as an exception,
    // hence the catch.
    ~SqliteTransaction() override {
        if (!done_) {
            try {
                db_.Exec("ROLLBACK");
            } catch (...) {
                // The connection rolls back on its own when a statement failed mid-way.
            }
        }
    }

    std::optional<int64_t> FindAccountByCode(const std::string& code) override {
        Stmt s(db_, "SELECT user_id FROM accounts WHERE code=?1");
        s.Bind(1, code);
        if (s.Row()) return s.Int(0);
        return std::nullopt;
    }

    // The first account gets 10001, and after a highest id of 10007 the next is 10008. Reading the
    // maximum and then inserting cannot race, as the transaction holds the write lock. A code that
    // is already taken breaks the UNIQUE rule and throws.
    int64_t CreateAccount(const std::string& code, int64_t now) override {
        int64_t id = 10001;
        {
            Stmt s(db_, "SELECT COALESCE(MAX(user_id), 10000) + 1 FROM accounts");
            if (s.Row()) id = s.Int(0);
        }
        Stmt s(db_, "INSERT INTO accounts(user_id, code, created_at) VALUES(?1, ?2, ?3)");
        s.Bind(1, id).Bind(2, code).Bind(3, now).Run();
        return id;
    }

    // Returns false and leaves out untouched if there is no such account.
    bool LoadAccount(int64_t userId, AccountRecord& out) override {
        Stmt s(db_,
               "SELECT code, nickname, avatar, score, s_user, s_user_base, s_user_invite, s_user_sign, s_user_lottery, "
               "s_user_share, s_user_video, s_user_mall, s_user_achievement, s_user_client, banned FROM accounts WHERE user_id=?1");
        s.Bind(1, userId);
        if (!s.Row()) return false;
        out.userId = userId;
        out.code = s.Text(0);
        out.nickname = s.Text(1);
        out.avatar = s.Text(2);
        out.score = s.Int(3);
        // The sections must be selected in the order of their index, the same order as in
        // kSaveSection. With the ten listed they fill columns 4 to 13, and banned follows at 14.
        for (size_t i = 0; i < kSectionCount; ++i) out.sections[i] = s.Text(static_cast<int>(4 + i));
        out.banned = s.Int(static_cast<int>(4 + kSectionCount)) != 0;
        return true;
    }

    // Writes only the sections marked as changed, so an unmarked edit in the record is lost. The
    // banned flag is not saved here; it changes through SetBanned.
    void SaveAccount(const AccountRecord& record, const std::array<bool, kSectionCount>& changed) override {
        for (size_t i = 0; i < kSectionCount; ++i) {
            if (!changed[i]) continue;
            Stmt s(db_, kSaveSection[i]);
            s.Bind(1, record.sections[i]).Bind(2, record.userId).Run();
        }
        if (!changed[0] && !changed[1]) return;  // the ranking copies come from "user" and "user_base"
        Stmt s(db_, "UPDATE accounts SET nickname=?1, avatar=?2, score=?3 WHERE user_id=?4");
        s.Bind(1, record.nickname).Bind(2, record.avatar).Bind(3, record.score).Bind(4, record.userId).Run();
    }

    void PutToken(const std::string& tokenHash, int64_t userId, int64_t expiresAt) override {
        Stmt s(db_, "INSERT INTO tokens(hash, user_id, expires_at) VALUES(?1, ?2, ?3)");
        s.Bind(1, tokenHash).Bind(2, userId).Bind(3, expiresAt).Run();
    }
    void DeleteTokensOf(int64_t userId) override {
        Stmt s(db_, "DELETE FROM tokens WHERE user_id=?1");
        s.Bind(1, userId).Run();
    }
    // Returns the account id and the expiry time. A token that expires at 1000 is no longer found
    // when now is 1000; its row is passed over, not deleted.
    std::optional<std::pair<int64_t, int64_t>> FindToken(const std::string& tokenHash, int64_t now) override {
        Stmt s(db_, "SELECT user_id, expires_at FROM tokens WHERE hash=?1 AND expires_at>?2");
        s.Bind(1, tokenHash).Bind(2, now);
        if (s.Row()) return std::make_pair(s.Int(0), s.Int(1));
        return std::nullopt;
    }
    void ExtendToken(const std::string& tokenHash, int64_t expiresAt) override {
        Stmt s(db_, "UPDATE tokens SET expires_at=?1 WHERE hash=?2");
        s.Bind(1, expiresAt).Bind(2, tokenHash).Run();
    }

    // REPLACE removes the account's previous play, finished or not, so starting a new one needs no
    // cleanup first.
    void StartPlay(const PlayRecord& p) override {
        Stmt s(db_, "INSERT OR REPLACE INTO plays(user_id, play_id, mission, started_at, state, win) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        s.Bind(1, p.userId).Bind(2, p.playId).Bind(3, p.mission).Bind(4, p.startedAt).Bind(5, p.state).Bind(6, p.win).Run();
    }
    std::optional<PlayRecord> CurrentPlay(int64_t userId) override {
        Stmt s(db_, "SELECT play_id, mission, started_at, state, win FROM plays WHERE user_id=?1");
        s.Bind(1, userId);
        if (!s.Row()) return std::nullopt;
        PlayRecord p;
        p.userId = userId;
        p.playId = s.Text(0);
        p.mission = static_cast<int>(s.Int(1));
        p.startedAt = s.Int(2);
        p.state = static_cast<int>(s.Int(3));
        p.win = static_cast<int>(s.Int(4));
        return p;
    }
    void SetPlayState(int64_t userId, int state, int win) override {
        Stmt s(db_, "UPDATE plays SET state=?1, win=?2 WHERE user_id=?3");
        s.Bind(1, state).Bind(2, win).Bind(3, userId).Run();
    }

    // Ids count up separately for each account and kind, and g.id is ignored. With 1 and 2 present
    // the new grant gets 3; once all are deleted, counting starts at 1 again, so an id is not
    // unique over time.
    int64_t AddPending(const PendingGrant& g) override {
        int64_t id = 1;
        {
            Stmt s(db_, "SELECT COALESCE(MAX(id), 0) + 1 FROM pending WHERE user_id=?1 AND kind=?2");
            s.Bind(1, g.userId).Bind(2, g.kind);
            if (s.Row()) id = s.Int(0);
        }
        Stmt s(db_, "INSERT INTO pending(user_id, kind, id, ref, code, amount, expires_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        s.Bind(1, g.userId).Bind(2, g.kind).Bind(3, id).Bind(4, g.ref).Bind(5, g.code).Bind(6, g.amount).Bind(7, g.expiresAt).Run();
        return id;
    }
    // Looking also writes: grants whose expiry is now or earlier are deleted first, which lasts
    // only if the transaction commits. The rest come back oldest first.
    std::vector<PendingGrant> ListPending(int64_t userId, const std::string& kind, int64_t now) override {
        {
            // Lapsed grants go as soon as anyone looks at them.
            Stmt s(db_, "DELETE FROM pending WHERE user_id=?1 AND kind=?2 AND expires_at<=?3");
            s.Bind(1, userId).Bind(2, kind).Bind(3, now).Run();
        }
        Stmt s(db_,
               "SELECT id, ref, code, amount, expires_at FROM pending WHERE user_id=?1 AND kind=?2 AND expires_at>?3 "
               "ORDER BY id");
        s.Bind(1, userId).Bind(2, kind).Bind(3, now);
        std::vector<PendingGrant> out;
        while (s.Row()) {
            PendingGrant g;
            g.id = s.Int(0);
            g.userId = userId;
            g.kind = kind;
            g.ref = s.Text(1);
            g.code = s.Int(2);
            g.amount = s.Int(3);
            g.expiresAt = s.Int(4);
            out.push_back(std::move(g));
        }
        return out;
    }
    // Needs the account, kind and id together, because the same id occurs under other accounts and
    // kinds.
    void DeletePending(const PendingGrant& g) override {
        Stmt s(db_, "DELETE FROM pending WHERE user_id=?1 AND kind=?2 AND id=?3");
        s.Bind(1, g.userId).Bind(2, g.kind).Bind(3, g.id).Run();
    }
    void DeletePendingKind(int64_t userId, const std::string& kind) override {
        Stmt s(db_, "DELETE FROM pending WHERE user_id=?1 AND kind=?2");
        s.Bind(1, userId).Bind(2, kind).Run();
    }
    // Removes every grant of this kind that carries the ref, not just one.
    void DeletePendingRef(int64_t userId, const std::string& kind, const std::string& ref) override {
        Stmt s(db_, "DELETE FROM pending WHERE user_id=?1 AND kind=?2 AND ref=?3");
        s.Bind(1, userId).Bind(2, kind).Bind(3, ref).Run();
    }

    // Equal scores are ordered by the lower user id, which keeps places stable between calls.
    // SQLite treats a negative LIMIT as no limit, so n must not be negative.
    std::vector<RankRow> TopScores(int n) override {
        Stmt s(db_, "SELECT user_id, nickname, avatar, score FROM accounts ORDER BY score DESC, user_id LIMIT ?1");
        s.Bind(1, static_cast<int64_t>(n));
        std::vector<RankRow> out;
        while (s.Row()) out.push_back(RankRow{s.Int(0), s.Text(1), s.Text(2), s.Int(3)});
        return out;
    }
    // Uses the same tie rule as TopScores, so the result plus one is the account's place. If 10001
    // and 10002 both have 50 points, the count for 10002 is 1, which puts it second.
    int64_t CountAbove(int64_t score, int64_t userId) override {
        Stmt s(db_, "SELECT COUNT(*) FROM accounts WHERE score>?1 OR (score=?1 AND user_id<?2)");
        s.Bind(1, score).Bind(2, userId);
        return s.Row() ? s.Int(0) : 0;
    }

    // Finds the id for an openid or creates it on first sight, so repeated calls give the same
    // number.
    int64_t SdkUserId(const std::string& openid, int64_t now) override {
        {
            Stmt s(db_, "SELECT sdk_id FROM sdk_users WHERE openid=?1");
            s.Bind(1, openid);
            if (s.Row()) return s.Int(0);
        }
        Stmt s(db_, "INSERT INTO sdk_users(openid, created_at) VALUES(?1, ?2)");
        s.Bind(1, openid).Bind(2, now).Run();
        // This value belongs to the connection, and the mutex keeps other threads from inserting
        // in between.
        return sqlite3_last_insert_rowid(db_.Handle());
    }
    void AddSdkEvent(const std::string& uuid, const std::string& eventId, const std::string& detail,
                     const std::string& extra, int64_t now) override {
        Stmt s(db_, "INSERT INTO sdk_events(uuid, event_id, detail, extra, at) VALUES(?1, ?2, ?3, ?4, ?5)");
        s.Bind(1, uuid).Bind(2, eventId).Bind(3, detail).Bind(4, extra).Bind(5, now).Run();
    }
    // Events stamped exactly at before are kept.
    void PruneSdkEvents(int64_t before) override {
        // Bounded batches: a long backlog goes over several calls.
        Stmt s(db_, "DELETE FROM sdk_events WHERE id IN (SELECT id FROM sdk_events WHERE at<?1 LIMIT 5000)");
        s.Bind(1, before).Run();
    }
    // Skipping the newest keepPerDevice events lands on the first one too many, which is deleted
    // with all older ones. For ids 1 to 12 and a cap of 10 that is id 2, so 1 and 2 go. With 10 or
    // fewer the inner query gives NULL, the comparison is not true and nothing is deleted.
    void CapSdkEventsOf(const std::string& uuid, int keepPerDevice) override {
        Stmt s(db_,
               "DELETE FROM sdk_events WHERE uuid=?1 AND id<=(SELECT id FROM sdk_events WHERE uuid=?1 ORDER BY id DESC "
               "LIMIT 1 OFFSET ?2)");
        s.Bind(1, uuid).Bind(2, static_cast<int64_t>(keepPerDevice)).Run();
    }
    // Matches a whole user id, a whole code or any part of a nickname, with case counting. The
    // test for empty text is needed because instr finds an empty string in every nickname.
    std::vector<AccountSummary> FindAccounts(const std::string& text, int limit) override {
        // instr(), not LIKE: the text's % and _ are plain characters.
        Stmt s(db_,
               "SELECT user_id, code, nickname, score, banned FROM accounts WHERE CAST(user_id AS TEXT)=?1 OR code=?1 "
               "OR (?1<>'' AND instr(nickname, ?1)>0) ORDER BY user_id LIMIT ?2");
        s.Bind(1, text).Bind(2, static_cast<int64_t>(limit));
        std::vector<AccountSummary> out;
        while (s.Row()) out.push_back(AccountSummary{s.Int(0), s.Text(1), s.Text(2), s.Int(3), s.Int(4) != 0});
        return out;
    }
    void SetBanned(int64_t userId, bool banned) override {
        Stmt s(db_, "UPDATE accounts SET banned=?1 WHERE user_id=?2");
        s.Bind(1, banned ? 1 : 0).Bind(2, userId).Run();
    }
    // Gives only the expiry times of the live tokens, soonest first, and not their hashes.
    std::vector<int64_t> TokensOf(int64_t userId, int64_t now) override {
        Stmt s(db_, "SELECT expires_at FROM tokens WHERE user_id=?1 AND expires_at>?2 ORDER BY expires_at");
        s.Bind(1, userId).Bind(2, now);
        std::vector<int64_t> out;
        while (s.Row()) out.push_back(s.Int(0));
        return out;
    }
    void AddAudit(const AuditRow& r) override {
        Stmt s(db_, "INSERT INTO audit(at, operator, user_id, action, reason, before, after) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        s.Bind(1, r.at).Bind(2, r.operatorName).Bind(3, r.userId).Bind(4, r.action).Bind(5, r.reason).Bind(6, r.before);
        s.Bind(7, r.after).Run();
    }
    // A userId of 0 means all accounts and a beforeId of 0 starts at the newest row. To page on,
    // pass the last id received: after rows 50 to 31, a beforeId of 31 continues with 30.
    std::vector<AuditRow> ListAudit(int64_t userId, int64_t beforeId, int limit) override {
        Stmt s(db_,
               "SELECT id, at, operator, user_id, action, reason, before, after FROM audit WHERE (?1=0 OR user_id=?1) "
               "AND (?2=0 OR id<?2) ORDER BY id DESC LIMIT ?3");
        s.Bind(1, userId).Bind(2, beforeId).Bind(3, static_cast<int64_t>(limit));
        std::vector<AuditRow> out;
        while (s.Row()) out.push_back(AuditRow{s.Int(0), s.Int(1), s.Text(2), s.Int(3), s.Text(4), s.Text(5), s.Text(6), s.Text(7)});
        return out;
    }
    // Accounts whose s_user is not valid JSON are left out of all four figures, the account count
    // included, because json_extract would fail the whole query on them. A missing amount is NULL,
    // which SUM skips.
    EconomyTotals Economy() override {
        Stmt s(db_,
               "SELECT COUNT(*), COALESCE(SUM(banned), 0), COALESCE(SUM(CAST(json_extract(s_user, '$.money') AS INTEGER)), 0), "
               "COALESCE(SUM(CAST(json_extract(s_user, '$.diamond') AS INTEGER)), 0) FROM accounts WHERE json_valid(s_user)");
        EconomyTotals t;
        if (s.Row()) t = EconomyTotals{s.Int(0), s.Int(1), s.Int(2), s.Int(3)};
        return t;
    }
    // The currency completes the name of the JSON field, so "diamond" reads spent_diamond.
    // Accounts without that field give NULL, fail the test for more than 0 and are not listed.
    std::vector<std::pair<AccountSummary, int64_t>> TopSpenders(const std::string& currency, int limit) override {
        Stmt s(db_,
               "SELECT user_id, code, nickname, score, banned, CAST(json_extract(s_user, '$.spent_' || ?1) AS INTEGER) AS spent "
               "FROM accounts WHERE json_valid(s_user) AND spent > 0 ORDER BY spent DESC, user_id LIMIT ?2");
        s.Bind(1, currency).Bind(2, static_cast<int64_t>(limit));
        std::vector<std::pair<AccountSummary, int64_t>> out;
        while (s.Row()) out.emplace_back(AccountSummary{s.Int(0), s.Text(1), s.Text(2), s.Int(3), s.Int(4) != 0}, s.Int(5));
        return out;
    }
    // Overwrites the one row with id 1, so repeated probes do not make the table grow.
    void TouchProbe(int64_t now) override {
        Stmt s(db_, "INSERT OR REPLACE INTO health_probe(id, at) VALUES(1, ?1)");
        s.Bind(1, now).Run();
    }

    // done_ is set only after COMMIT has succeeded; if it throws, the destructor still rolls back.
    // The mutex stays held until the object is destroyed, and statements run through it after this
    // would no longer be part of a transaction.
    void Commit() override {
        db_.Exec("COMMIT");
        done_ = true;
    }

private:
    Db& db_;
    std::lock_guard<std::mutex> lock_;
    bool done_ = false;
};

// Transactions keep a reference to db_, so they must all be gone before the store is. Begin waits
// for as long as another transaction is alive.
class SqliteStore : public Store {
public:
    explicit SqliteStore(const SqliteOptions& options) : db_(options) {}
    std::unique_ptr<StoreTransaction> Begin() override { return std::make_unique<SqliteTransaction>(db_); }

private:
    Db db_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const SqliteOptions& options) { return std::make_unique<SqliteStore>(options); }

// Uses a plain connection of its own instead of Db, whose constructor would create tables, upgrade
// the layout and start the checkpoint thread. Problems are thrown; a normal return is a short text
// for the operator.
std::string CheckSqliteStore(const SqliteOptions& options) {
    sqlite3* db = nullptr;
    // Never creates the file, and changes nothing in it.
    if (sqlite3_open_v2(options.path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open database " + options.path + ": " + why);
    }
    // Closes the connection on every way out, including the exceptions thrown by the checks below.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    sqlite3_busy_timeout(db, 2000);
    CheckIntact(db, options.path);
    CheckWritable(db, options.path);
    // Runs a query for a single number and gives -1 if it cannot be prepared or has no row.
    auto one = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        int64_t v = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    };
    int64_t version = one("PRAGMA user_version");
    if (version > kSchemaVersion) throw std::runtime_error("database " + options.path + " was made by a newer server");
    // The write lock, taken and given back: another process holding it shows here.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Throw(db, rc, "database " + options.path + " cannot be written");
    // Nothing was written, so this only gives the lock back.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    int64_t accounts = one("SELECT COUNT(*) FROM accounts");
    // A negative count means the accounts table could not be read, as in a file that has no
    // tables. An existing but empty table reports "accounts: 0".
    return accounts < 0 ? std::string("no tables yet, made at start") : "accounts: " + std::to_string(accounts);
}

}  // namespace srv
