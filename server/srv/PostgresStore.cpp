// PostgreSQL storage for several servers sharing one database.
//
// Each call is one READ COMMITTED transaction that locks its account row
// (LoadAccount reads it FOR UPDATE) before it changes anything of that
// account, so two nodes serving the same player run its calls one after the
// other: balances, pending grants and one-shot rewards are read and written
// under that lock. Logins take an advisory lock on the login code first, so
// one code never makes two accounts. Every statement is prepared once per
// connection and always bound; values never enter SQL text.
//
// Lock order, everywhere: the account row first, then its tokens, pending
// grants and play. Calls look their token up without locking it and touch it
// only after the account is locked, as logins do; a deadlock or
// serialization failure that happens anyway is thrown as StoreConflict, and
// the game runs the whole call again.
//
// A pool keeps one connection per worker. A connection that broke is
// replaced at the next call; while the database is unreachable, calls fail at
// once (the game answers its "busy" refusal) instead of waiting on it.

#include "srv/Store.h"

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace srv {

namespace {

// Layout compares this with the stored schema_version: a lower one runs all of kLayout, an equal
// one runs nothing, a higher one refuses to start. A change to kLayout therefore reaches existing
// databases only when this number is raised with it.
constexpr int kSchemaVersion = 4;
// Advisory locks of this server use the lock class 20417 (in the statements).

struct Statement {
    // The name Run looks the statement up by. It exists per session on the database server, so
    // Prepare has to register it again after each reconnect.
    const char* name;
    // The $n order here is the order in which callers list values for Run. No parameter types are
    // declared, so the database infers them from the columns or from a cast such as $14::bigint.
    const char* sql;
};

// The section columns in kSectionNames order; unchanged ones are bound NULL.
const Statement kStatements[] = {
    {"lock_code", "SELECT pg_advisory_xact_lock(20417, hashtext($1))"},
    {"find_code", "SELECT user_id FROM accounts WHERE code=$1"},
    {"create", "INSERT INTO accounts(code, created_at) VALUES($1, $2) RETURNING user_id"},
    {"load",
     "SELECT code, nickname, avatar, score, s_user, s_user_base, s_user_invite, s_user_sign, s_user_lottery, s_user_share, "
     "s_user_video, s_user_mall, s_user_achievement, s_user_client, banned FROM accounts WHERE user_id=$1 FOR UPDATE"},
    {"save",
     "UPDATE accounts SET s_user=COALESCE($2, s_user), s_user_base=COALESCE($3, s_user_base), "
     "s_user_invite=COALESCE($4, s_user_invite), s_user_sign=COALESCE($5, s_user_sign), "
     "s_user_lottery=COALESCE($6, s_user_lottery), s_user_share=COALESCE($7, s_user_share), "
     "s_user_video=COALESCE($8, s_user_video), s_user_mall=COALESCE($9, s_user_mall), "
     "s_user_achievement=COALESCE($10, s_user_achievement), s_user_client=COALESCE($11, s_user_client), "
     "nickname=COALESCE($12, nickname), avatar=COALESCE($13, avatar), score=COALESCE($14::bigint, score) "
     "WHERE user_id=$1"},
    {"put_token", "INSERT INTO tokens(hash, user_id, expires_at) VALUES($1, $2, $3)"},
    {"delete_tokens", "DELETE FROM tokens WHERE user_id=$1"},
    {"find_token", "SELECT user_id, expires_at FROM tokens WHERE hash=$1 AND expires_at>$2"},
    {"extend_token", "UPDATE tokens SET expires_at=$1 WHERE hash=$2"},
    {"start_play",
     "INSERT INTO plays(user_id, play_id, mission, started_at, state, win) VALUES($1, $2, $3, $4, $5, $6) "
     "ON CONFLICT(user_id) DO UPDATE SET play_id=EXCLUDED.play_id, mission=EXCLUDED.mission, "
     "started_at=EXCLUDED.started_at, state=EXCLUDED.state, win=EXCLUDED.win"},
    {"current_play", "SELECT play_id, mission, started_at, state, win FROM plays WHERE user_id=$1"},
    {"set_play", "UPDATE plays SET state=$1, win=$2 WHERE user_id=$3"},
    // Ids count per owner and kind; the account's row lock orders callers.
    {"add_pending",
     "INSERT INTO pending(user_id, kind, id, ref, code, amount, expires_at) "
     "SELECT $1, $2, COALESCE(MAX(id), 0) + 1, $3, $4, $5, $6 FROM pending WHERE user_id=$1 AND kind=$2 RETURNING id"},
    // Lapsed grants go as soon as anyone looks at them.
    {"list_pending",
     "WITH lapsed AS (DELETE FROM pending WHERE user_id=$1 AND kind=$2 AND expires_at<=$3) "
     "SELECT id, ref, code, amount, expires_at FROM pending WHERE user_id=$1 AND kind=$2 AND expires_at>$3 ORDER BY id"},
    {"delete_pending", "DELETE FROM pending WHERE user_id=$1 AND kind=$2 AND id=$3"},
    {"delete_pending_kind", "DELETE FROM pending WHERE user_id=$1 AND kind=$2"},
    {"delete_pending_ref", "DELETE FROM pending WHERE user_id=$1 AND kind=$2 AND ref=$3"},
    {"top", "SELECT user_id, nickname, avatar, score FROM accounts ORDER BY score DESC, user_id LIMIT $1"},
    {"count_above", "SELECT COUNT(*) FROM accounts WHERE score>$1 OR (score=$1 AND user_id<$2)"},
    {"find_sdk", "SELECT sdk_id FROM sdk_users WHERE openid=$1"},
    {"add_sdk", "INSERT INTO sdk_users(openid, created_at) VALUES($1, $2) ON CONFLICT(openid) DO NOTHING RETURNING sdk_id"},
    {"add_event", "INSERT INTO sdk_events(uuid, event_id, detail, extra, at) VALUES($1, $2, $3, $4, $5)"},
    // Bounded batches: a long backlog goes over several calls.
    {"prune_events", "DELETE FROM sdk_events WHERE id IN (SELECT id FROM sdk_events WHERE at<$1 LIMIT 5000)"},
    {"cap_events",
     "DELETE FROM sdk_events WHERE uuid=$1 AND id<=(SELECT id FROM sdk_events WHERE uuid=$1 ORDER BY id DESC OFFSET $2 LIMIT 1)"},
    // strpos(), not LIKE: the text's % and _ are plain characters.
    {"find_accounts",
     "SELECT user_id, code, nickname, score, banned FROM accounts WHERE user_id::text=$1 OR code=$1 "
     "OR ($1<>'' AND strpos(nickname, $1)>0) ORDER BY user_id LIMIT $2"},
    {"set_banned", "UPDATE accounts SET banned=$1::boolean WHERE user_id=$2"},
    {"tokens_of", "SELECT expires_at FROM tokens WHERE user_id=$1 AND expires_at>$2 ORDER BY expires_at"},
    {"add_audit", "INSERT INTO audit(at, operator, user_id, action, reason, before, after) VALUES($1, $2, $3, $4, $5, $6, $7)"},
    {"list_audit",
     "SELECT id, at, operator, user_id, action, reason, before, after FROM audit WHERE ($1=0 OR user_id=$1) "
     "AND ($2=0 OR id<$2) ORDER BY id DESC LIMIT $3"},
    // Stored sections are our own JSON objects.
    {"economy",
     "SELECT COUNT(*), COUNT(*) FILTER (WHERE banned), "
     "COALESCE(SUM((s_user::jsonb->>'money')::numeric), 0)::bigint, "
     "COALESCE(SUM((s_user::jsonb->>'diamond')::numeric), 0)::bigint FROM accounts"},
    {"top_spenders",
     "SELECT user_id, code, nickname, score, banned, spent FROM (SELECT user_id, code, nickname, score, banned, "
     "(s_user::jsonb->>('spent_' || $1))::numeric AS spent FROM accounts) a "
     "WHERE spent > 0 ORDER BY spent DESC, user_id LIMIT $2"},
    {"probe",
     "INSERT INTO arena_meta(key, value) VALUES('health_probe', $1) ON CONFLICT(key) DO UPDATE SET value=EXCLUDED.value"},
};

// Order matters: accounts comes before the tables that reference it. The statements tolerate
// objects that already exist, so one list serves both an empty database and an older layout.
// CREATE TABLE IF NOT EXISTS leaves an existing table as it is, which is why a later column such
// as banned needs its own ALTER TABLE.
const char* const kLayout[] = {
    R"(CREATE TABLE IF NOT EXISTS accounts(
        user_id BIGINT GENERATED BY DEFAULT AS IDENTITY (START WITH 10001) PRIMARY KEY,
        code TEXT NOT NULL UNIQUE,
        created_at BIGINT NOT NULL,
        nickname TEXT NOT NULL DEFAULT '',
        avatar TEXT NOT NULL DEFAULT '',
        score BIGINT NOT NULL DEFAULT 0,
        s_user TEXT NOT NULL DEFAULT '{}', s_user_base TEXT NOT NULL DEFAULT '{}',
        s_user_invite TEXT NOT NULL DEFAULT '{}', s_user_sign TEXT NOT NULL DEFAULT '{}',
        s_user_lottery TEXT NOT NULL DEFAULT '{}', s_user_share TEXT NOT NULL DEFAULT '{}',
        s_user_video TEXT NOT NULL DEFAULT '{}', s_user_mall TEXT NOT NULL DEFAULT '{}',
        s_user_achievement TEXT NOT NULL DEFAULT '{}', s_user_client TEXT NOT NULL DEFAULT '[]'))",
    "CREATE INDEX IF NOT EXISTS accounts_score ON accounts(score DESC, user_id)",
    R"(CREATE TABLE IF NOT EXISTS tokens(
        hash TEXT PRIMARY KEY, user_id BIGINT NOT NULL REFERENCES accounts(user_id), expires_at BIGINT NOT NULL))",
    "CREATE INDEX IF NOT EXISTS tokens_user ON tokens(user_id)",
    R"(CREATE TABLE IF NOT EXISTS plays(
        user_id BIGINT PRIMARY KEY REFERENCES accounts(user_id), play_id TEXT NOT NULL, mission INTEGER NOT NULL,
        started_at BIGINT NOT NULL, state INTEGER NOT NULL, win INTEGER NOT NULL DEFAULT -1))",
    R"(CREATE TABLE IF NOT EXISTS pending(
        user_id BIGINT NOT NULL REFERENCES accounts(user_id), kind TEXT NOT NULL, id BIGINT NOT NULL,
        ref TEXT NOT NULL, code BIGINT NOT NULL, amount BIGINT NOT NULL, expires_at BIGINT NOT NULL,
        PRIMARY KEY(user_id, kind, id)))",
    R"(CREATE TABLE IF NOT EXISTS sdk_users(
        sdk_id BIGSERIAL PRIMARY KEY, openid TEXT NOT NULL UNIQUE, created_at BIGINT NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS sdk_events(
        id BIGSERIAL PRIMARY KEY, uuid TEXT NOT NULL, event_id TEXT NOT NULL, detail TEXT NOT NULL,
        extra TEXT NOT NULL, at BIGINT NOT NULL))",
    "CREATE INDEX IF NOT EXISTS sdk_events_uuid ON sdk_events(uuid, id)",
    "CREATE INDEX IF NOT EXISTS sdk_events_at ON sdk_events(at)",
    // Operators may ban an account (layout 4) and every action they take is kept.
    "ALTER TABLE accounts ADD COLUMN IF NOT EXISTS banned BOOLEAN NOT NULL DEFAULT false",
    R"(CREATE TABLE IF NOT EXISTS audit(
        id BIGSERIAL PRIMARY KEY, at BIGINT NOT NULL, operator TEXT NOT NULL, user_id BIGINT NOT NULL,
        action TEXT NOT NULL, reason TEXT NOT NULL, before TEXT NOT NULL, after TEXT NOT NULL))",
    "CREATE INDEX IF NOT EXISTS audit_user ON audit(user_id, id)",
};

// The server's own words on a failure, without the DETAIL line (which can
// quote stored values).
std::string Why(PGconn* c, PGresult* r) {
    // Both fields can be null: a failure that libpq raises itself, such as a lost connection,
    // carries no SQLSTATE. A deadlock reads "postgresql: deadlock detected (40P01)".
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // Falls back to the connection's message, which libpq ends with a newline; the loop below
    // trims it so the text fits on one log line.
    std::string why = primary ? primary : (c ? PQerrorMessage(c) : "no connection");
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    if (state) why += std::string(" (") + state + ")";
    return "postgresql: " + why;
}

// Throws the failure of a statement as what it means to the caller.
[[noreturn]] void Throw(PGconn* c, PGresult* r) {
    // The SQLSTATE picks the exception type. State and message are copied into strings before the
    // throw, because the caller's Result frees r while the exception unwinds.
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string s = state ? state : "";
    std::string why = Why(c, r);
    // serialization_failure, deadlock_detected
    if (s == "40001" || s == "40P01") throw StoreConflict(why);
    // read_only_sql_transaction, disk_full, io_error
    if (s == "25006" || s == "53100" || s == "58030") throw StoreWriteFailure(why);
    // A lock timeout (55P03), a statement timeout (57014) and a dropped connection end here too,
    // so none of them is reported as a conflict.
    throw std::runtime_error(why);
}

// Owns one PGresult and frees it once: a move leaves null behind, which PQclear accepts. Text and
// Int do not check the row number, so callers either test Rows() first or run a statement that
// returns a row whenever it succeeds.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* Get() const { return r_; }
    int Rows() const { return PQntuples(r_); }
    std::string Text(int row, int col) const {
        // Takes the length from libpq. An SQL NULL comes back as an empty string, the same as
        // empty text.
        return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
    }
    // Values arrive as decimal text. Parsing stops at the first character that is not a digit, so
    // a numeric "12.50" reads as 12, and an SQL NULL reads as 0.
    int64_t Int(int row, int col) const { return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10); }

private:
    PGresult* r_;
};

// One database session, closed on destruction. It starts without one, and Ok() stays false until
// Connect succeeds; Pool relies on that to hand out new objects cheaply and connect them in Ready.
class Connection {
public:
    ~Connection() {
        if (c_) PQfinish(c_);
    }
    bool Ok() const { return c_ && PQstatus(c_) == CONNECTION_OK; }

    void Connect(const std::string& address) {
        // A reconnect closes the old session first so it is not leaked. Its prepared statements go
        // with it, which is why Ready calls Prepare after Connect.
        if (c_) PQfinish(c_);
        // Our defaults come first: whatever the address says wins over them.
        const char* keys[] = {"connect_timeout", "application_name", "keepalives_idle", "keepalives_interval",
                              "keepalives_count", "options", "dbname", nullptr};
        // Pairs with keys by position. The timeouts in the options are milliseconds: a lock wait
        // ends after 8 s, before the 10 s statement limit, and a transaction left idle is cut off
        // after 30 s. With keepalives, a silent peer is given up after about 10 + 3 * 5 = 25 s.
        const char* values[] = {"3", "arena-server", "10", "5", "3",
                                "-c statement_timeout=10000 -c lock_timeout=8000 -c idle_in_transaction_session_timeout=30000",
                                address.c_str(), nullptr};
        // The last argument makes libpq expand dbname as a whole connection string or URI. Later
        // keywords override earlier ones, so dbname has to stay last for the address to win.
        c_ = PQconnectdbParams(keys, values, 1);
        // On failure c_ keeps the failed handle: Ok() stays false, and the next Connect or the
        // destructor frees it. A null handle means libpq could not allocate one.
        if (!Ok()) {
            std::string why = c_ ? PQerrorMessage(c_) : "out of memory";
            while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
            throw std::runtime_error("postgresql: cannot connect: " + why);
        }
        // libpq prints notices to stderr by default, and each CREATE ... IF NOT EXISTS on an
        // existing object raises one. The setting belongs to the handle, so it is made again on
        // every connect.
        PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
    }
    void Prepare() {
        // The database resolves table and column names while preparing, so the layout must already
        // be in place. PgStore's constructor sees to that before the pool connects anything.
        for (const auto& s : kStatements) {
            Result r(PQprepare(c_, s.name, s.sql, 0, nullptr));
            if (PQresultStatus(r.Get()) != PGRES_COMMAND_OK) Throw(c_, r.Get());
        }
    }

    // A statement without values (transaction control and the layout).
    void Simple(const char* sql) {
        // PQexec returns null when it cannot even build a result; PQresultStatus reports null as a
        // fatal error, so that case throws too.
        Result r(PQexec(c_, sql));
        auto st = PQresultStatus(r.Get());
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Throw(c_, r.Get());
    }
    // Unlike the overload above, this one insists on the kind of answer the caller names, so a
    // caller that asks for rows does not go on to read a result without any.
    Result Simple(const char* sql, bool rows) {
        Result r(PQexec(c_, sql));
        auto st = PQresultStatus(r.Get());
        if (st != (rows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK)) Throw(c_, r.Get());
        return r;
    }

    // Runs a prepared statement; a null value binds SQL NULL.
    Result Run(const char* name, std::initializer_list<const std::string*> params) {
        // Holds up to 16 values; the longest list today is "save" with 14. The pointers refer to
        // the callers' strings, which is why callers keep converted numbers in named locals until
        // Run returns.
        const char* values[16] = {};
        int n = 0;
        for (const std::string* p : params) values[n++] = p ? p->c_str() : nullptr;
        // Null lengths and formats, and the final 0, mean that values travel as text both ways.
        // Hence numbers go in through Num, and booleans come back as "t" or "f".
        Result r(PQexecPrepared(c_, name, n, values, nullptr, nullptr, 0));
        auto st = PQresultStatus(r.Get());
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Throw(c_, r.Get());
        return r;
    }

private:
    PGconn* c_ = nullptr;
};

// Lends connections to transactions, up to size_ at a time, each to one borrower. Take only hands
// out an object; the slow network work happens in Ready, outside the mutex, so one thread's
// reconnect does not hold up the others. Whatever Take returned must come back through Give,
// broken or not.
class Pool {
public:
    // A pool size of zero or less becomes 1; otherwise every Take would time out.
    explicit Pool(const PostgresOptions& o) : address_(o.address), size_(std::max(1, o.poolSize)) {}

    std::unique_ptr<Connection> Take() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits up to 5 s for a returned connection or for room to make one, then throws, so a
        // worker is not stuck when all are lent out.
        if (!wake_.wait_for(lock, std::chrono::seconds(5), [&] { return !idle_.empty() || made_ < size_; }))
            throw std::runtime_error("postgresql: no free connection");
        // The connection given back last is reused first, and a new one is made only when none is
        // idle, so a quiet server keeps few sessions open.
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        // Counts connections that exist, lent or idle. It does not go down, because a broken
        // connection returns to the pool and is reconnected in place.
        ++made_;
        return std::make_unique<Connection>();
    }
    void Give(std::unique_ptr<Connection> c) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            idle_.push_back(std::move(c));
        }
        // Notified after the mutex is released, so the woken thread can take it at once. One
        // returned connection can serve one waiter.
        wake_.notify_one();
    }

    // (Re)connects a connection that is not usable. While the database was
    // unreachable a moment ago, fails at once rather than waiting on it again.
    void Ready(Connection& c) {
        // Ok() reads libpq's last known state without asking the server. A session that was
        // dropped while idle still passes here; PgTransaction catches that at BEGIN.
        if (c.Ok()) return;
        auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (now < downUntil_) throw std::runtime_error("postgresql: database unreachable");
        }
        try {
            c.Connect(address_);
            c.Prepare();
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Reads the clock again, since the failed attempt may itself have used up the 3 s
            // connect timeout. Counted from the earlier reading, the 500 ms would already be over:
            // an attempt begun at 0 s that fails at 3 s must block others until 3.5 s.
            downUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            throw;
        }
    }

private:
    std::string address_;
    int size_;
    // Guards idle_, made_ and downUntil_. The address and size do not change after construction
    // and are read without it.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int made_ = 0;
    std::chrono::steady_clock::time_point downUntil_{};
};

std::string Num(int64_t v) { return std::to_string(v); }

// user_id, code, nickname, score, banned in the first five columns.
AccountSummary Summary(const Result& r, int row) {
    // Both find_accounts and top_spenders select these columns first and in this order; an extra
    // column has to go after them, as spent does.
    return AccountSummary{r.Int(row, 0), r.Text(row, 1), r.Text(row, 2), r.Int(row, 3), r.Text(row, 4) == "t"};
}

// Ties one database transaction to one pooled connection for the object's lifetime. Construction
// borrows a connection and runs BEGIN; destruction rolls back unless Commit succeeded, then
// returns the connection. An exception anywhere in a call therefore undoes all its writes and
// releases its locks.
class PgTransaction : public StoreTransaction {
public:
    PgTransaction(Pool& pool) : pool_(pool), c_(pool.Take()) {
        try {
            pool_.Ready(*c_);
            try {
                c_->Simple("BEGIN");
            } catch (const std::runtime_error&) {
                // A pooled connection the server dropped (a restart, say) shows
                // only now; nothing ran on it yet, so reconnect once and retry.
                if (c_->Ok()) throw;
                // Reached only when the failed BEGIN left the connection marked bad, so Ready
                // opens a new session and prepares the statements again. A second failure goes to
                // the outer handler.
                pool_.Ready(*c_);
                c_->Simple("BEGIN");
            }
        } catch (...) {
            // The destructor does not run when a constructor throws, so the connection is returned
            // here; otherwise the pool would be one short for good.
            pool_.Give(std::move(c_));
            throw;
        }
    }
    ~PgTransaction() override {
        // After a failed statement PostgreSQL rejects everything else in the transaction, so it
        // has to be rolled back before the connection's next borrower. On a broken connection
        // there is nothing to send: the server drops the transaction with the session.
        if (!done_ && c_->Ok()) {
            try {
                c_->Simple("ROLLBACK");
            } catch (...) {
                // The connection is replaced at its next use.
            }
        }
        pool_.Give(std::move(c_));
    }

    std::optional<int64_t> FindAccountByCode(const std::string& code) override {
        // The lock comes before the look-up and lasts until the transaction ends. A second login
        // with the same new code waits here, and its look-up then sees the account the first one
        // committed. Two codes with the same hash merely wait for each other.
        c_->Run("lock_code", {&code});
        Result r = c_->Run("find_code", {&code});
        if (r.Rows() == 0) return std::nullopt;
        return r.Int(0, 0);
    }
    int64_t CreateAccount(const std::string& code, int64_t now) override {
        std::string t = Num(now);
        // Relies on the lock FindAccountByCode took in the same transaction; without it, two
        // simultaneous inserts of one code would end in a unique violation for the later one.
        return c_->Run("create", {&code, &t}).Int(0, 0);
    }
    bool LoadAccount(int64_t userId, AccountRecord& out) override {
        std::string id = Num(userId);
        // Waits here while another transaction holds the row, and keeps the row locked until
        // commit or rollback. For an unknown id it returns false and leaves out untouched.
        Result r = c_->Run("load", {&id});
        if (r.Rows() == 0) return false;
        out.userId = userId;
        out.code = r.Text(0, 0);
        out.nickname = r.Text(0, 1);
        out.avatar = r.Text(0, 2);
        out.score = r.Int(0, 3);
        // The "load" statement puts four plain columns first, then the ten sections in columns 4
        // to 13, then banned in column 14. A new section column must go before banned, in section
        // order.
        for (size_t i = 0; i < kSectionCount; ++i) out.sections[i] = r.Text(0, static_cast<int>(4 + i));
        out.banned = r.Text(0, static_cast<int>(4 + kSectionCount)) == "t";
        return true;
    }
    void SaveAccount(const AccountRecord& record, const std::array<bool, kSectionCount>& changed) override {
        bool any = false;
        for (bool b : changed) any = any || b;
        // With nothing changed, no UPDATE is sent.
        if (!any) return;
        std::string id = Num(record.userId), score = Num(record.score);
        // Null becomes SQL NULL, and COALESCE in the statement then keeps the stored value. If
        // only section 3 changed, $5 carries its text and the other nine section columns stay as
        // they are.
        auto sec = [&](size_t i) { return changed[i] ? &record.sections[i] : nullptr; };
        // The ranking copies come from "user" and "user_base".
        bool rank = changed[0] || changed[1];
        // The ban flag is left out on purpose of this list: SetBanned writes it, so saving a
        // loaded record cannot undo a ban.
        c_->Run("save", {&id, sec(0), sec(1), sec(2), sec(3), sec(4), sec(5), sec(6), sec(7), sec(8), sec(9),
                         rank ? &record.nickname : nullptr, rank ? &record.avatar : nullptr, rank ? &score : nullptr});
    }

    void PutToken(const std::string& tokenHash, int64_t userId, int64_t expiresAt) override {
        std::string u = Num(userId), e = Num(expiresAt);
        c_->Run("put_token", {&tokenHash, &u, &e});
    }
    void DeleteTokensOf(int64_t userId) override {
        std::string u = Num(userId);
        c_->Run("delete_tokens", {&u});
    }
    std::optional<std::pair<int64_t, int64_t>> FindToken(const std::string& tokenHash, int64_t now) override {
        std::string t = Num(now);
        // Takes no row lock. The pair is the user id and the expiry; a token whose expiry equals
        // now already counts as expired and is not found.
        Result r = c_->Run("find_token", {&tokenHash, &t});
        if (r.Rows() == 0) return std::nullopt;
        return std::make_pair(r.Int(0, 0), r.Int(0, 1));
    }
    void ExtendToken(const std::string& tokenHash, int64_t expiresAt) override {
        std::string e = Num(expiresAt);
        // The statement takes the expiry first and the hash second, the reverse of this method's
        // arguments. An unknown hash updates no row and is not an error.
        c_->Run("extend_token", {&e, &tokenHash});
    }

    void StartPlay(const PlayRecord& p) override {
        std::string u = Num(p.userId), m = Num(p.mission), s = Num(p.startedAt), st = Num(p.state), w = Num(p.win);
        // An account has one row in plays, so a new play overwrites the previous one with its
        // state and result. That is why GameEnd turns down the id of an earlier match.
        c_->Run("start_play", {&u, &p.playId, &m, &s, &st, &w});
    }
    std::optional<PlayRecord> CurrentPlay(int64_t userId) override {
        std::string u = Num(userId);
        Result r = c_->Run("current_play", {&u});
        if (r.Rows() == 0) return std::nullopt;
        PlayRecord p;
        p.userId = userId;
        p.playId = r.Text(0, 0);
        p.mission = static_cast<int>(r.Int(0, 1));
        p.startedAt = r.Int(0, 2);
        p.state = static_cast<int>(r.Int(0, 3));
        p.win = static_cast<int>(r.Int(0, 4));
        return p;
    }
    void SetPlayState(int64_t userId, int state, int win) override {
        std::string s = Num(state), w = Num(win), u = Num(userId);
        // Changes whatever play the account has now, without checking its id; the caller compares
        // ids first, as GameEnd does.
        c_->Run("set_play", {&s, &w, &u});
    }

    int64_t AddPending(const PendingGrant& g) override {
        std::string u = Num(g.userId), code = Num(g.code), amount = Num(g.amount), e = Num(g.expiresAt);
        // The new id is the highest one of this owner and kind plus one: after 1 and 2 comes 3,
        // and with no grants the aggregate still yields a row, giving 1. Without the account lock
        // two callers could compute the same id and collide on the primary key. Deleting the
        // highest grant frees its id for reuse.
        return c_->Run("add_pending", {&u, &g.kind, &g.ref, &code, &amount, &e}).Int(0, 0);
    }
    std::vector<PendingGrant> ListPending(int64_t userId, const std::string& kind, int64_t now) override {
        std::string u = Num(userId), t = Num(now);
        // Looking also deletes, so this needs a writable transaction. Both halves of the statement
        // see the same snapshot, so the SELECT repeats the expiry test; otherwise it would still
        // return the rows being deleted. A grant that expires exactly at now is gone.
        Result r = c_->Run("list_pending", {&u, &kind, &t});
        std::vector<PendingGrant> out;
        for (int i = 0; i < r.Rows(); ++i) {
            PendingGrant g;
            g.id = r.Int(i, 0);
            g.userId = userId;
            g.kind = kind;
            g.ref = r.Text(i, 1);
            g.code = r.Int(i, 2);
            g.amount = r.Int(i, 3);
            g.expiresAt = r.Int(i, 4);
            out.push_back(std::move(g));
        }
        return out;
    }
    void DeletePending(const PendingGrant& g) override {
        std::string u = Num(g.userId), id = Num(g.id);
        c_->Run("delete_pending", {&u, &g.kind, &id});
    }
    void DeletePendingKind(int64_t userId, const std::string& kind) override {
        std::string u = Num(userId);
        c_->Run("delete_pending_kind", {&u, &kind});
    }
    void DeletePendingRef(int64_t userId, const std::string& kind, const std::string& ref) override {
        std::string u = Num(userId);
        // Removes every grant of this kind under the reference, not just one: GameStart can open
        // two results for one play, and GameEnd clears them together.
        c_->Run("delete_pending_ref", {&u, &kind, &ref});
    }

    std::vector<RankRow> TopScores(int n) override {
        std::string limit = Num(n);
        Result r = c_->Run("top", {&limit});
        std::vector<RankRow> out;
        for (int i = 0; i < r.Rows(); ++i) out.push_back(RankRow{r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Int(i, 3)});
        return out;
    }
    int64_t CountAbove(int64_t score, int64_t userId) override {
        std::string s = Num(score), u = Num(userId);
        // Uses the same order as "top": higher score first, then lower user id. With scores 50 (id
        // 1), 40 (id 2) and 40 (id 3), id 3 gets 2 and so stands third, where TopScores lists it.
        Result r = c_->Run("count_above", {&s, &u});
        return r.Rows() ? r.Int(0, 0) : 0;
    }

    int64_t SdkUserId(const std::string& openid, int64_t now) override {
        {
            // Looking first spares the usual case an insert, which would use up a sequence number
            // even when ON CONFLICT skips the row.
            Result r = c_->Run("find_sdk", {&openid});
            if (r.Rows()) return r.Int(0, 0);
        }
        std::string t = Num(now);
        Result made = c_->Run("add_sdk", {&openid, &t});
        if (made.Rows()) return made.Int(0, 0);
        // Another server added it meanwhile; it is committed and visible now.
        Result r = c_->Run("find_sdk", {&openid});
        if (!r.Rows()) throw std::runtime_error("postgresql: platform user vanished");
        return r.Int(0, 0);
    }
    void AddSdkEvent(const std::string& uuid, const std::string& eventId, const std::string& detail,
                     const std::string& extra, int64_t now) override {
        std::string t = Num(now);
        c_->Run("add_event", {&uuid, &eventId, &detail, &extra, &t});
    }
    void PruneSdkEvents(int64_t before) override {
        std::string b = Num(before);
        c_->Run("prune_events", {&b});
    }
    void CapSdkEventsOf(const std::string& uuid, int keepPerDevice) override {
        std::string keep = Num(keepPerDevice);
        // The subquery finds the newest event beyond those to keep, and that one and all older go.
        // With ids 1 to 5 and 3 to keep, it finds 2, leaving 3, 4 and 5. With 3 events or fewer it
        // finds nothing, the comparison is NULL and no row is deleted.
        c_->Run("cap_events", {&uuid, &keep});
    }
    std::vector<AccountSummary> FindAccounts(const std::string& text, int limit) override {
        std::string n = Num(limit);
        Result r = c_->Run("find_accounts", {&text, &n});
        std::vector<AccountSummary> out;
        for (int i = 0; i < r.Rows(); ++i) out.push_back(Summary(r, i));
        return out;
    }
    void SetBanned(int64_t userId, bool banned) override {
        // Sent as text and cast to boolean in the statement. Only the flag changes; the account's
        // tokens remain until DeleteTokensOf or their expiry.
        std::string b = banned ? "true" : "false", u = Num(userId);
        c_->Run("set_banned", {&b, &u});
    }
    std::vector<int64_t> TokensOf(int64_t userId, int64_t now) override {
        std::string u = Num(userId), t = Num(now);
        // Returns expiry times, soonest first, and no hashes.
        Result r = c_->Run("tokens_of", {&u, &t});
        std::vector<int64_t> out;
        for (int i = 0; i < r.Rows(); ++i) out.push_back(r.Int(i, 0));
        return out;
    }
    void AddAudit(const AuditRow& a) override {
        std::string at = Num(a.at), u = Num(a.userId);
        c_->Run("add_audit", {&at, &a.operatorName, &u, &a.action, &a.reason, &a.before, &a.after});
    }
    std::vector<AuditRow> ListAudit(int64_t userId, int64_t beforeId, int limit) override {
        std::string u = Num(userId), b = Num(beforeId), n = Num(limit);
        // Zero switches off the user filter or the paging bound. Rows come newest first, so the
        // last id of one page is beforeId for the next: after 9, 8, 7, passing 7 continues below
        // it.
        Result r = c_->Run("list_audit", {&u, &b, &n});
        std::vector<AuditRow> out;
        for (int i = 0; i < r.Rows(); ++i)
            out.push_back(AuditRow{r.Int(i, 0), r.Int(i, 1), r.Text(i, 2), r.Int(i, 3), r.Text(i, 4), r.Text(i, 5),
                                   r.Text(i, 6), r.Text(i, 7)});
        return out;
    }
    EconomyTotals Economy() override {
        // Aggregates return one row even for an empty table, where COALESCE turns the missing sums
        // into 0. The query parses the JSON of every account, so its cost grows with their number.
        Result r = c_->Run("economy", {});
        return EconomyTotals{r.Int(0, 0), r.Int(0, 1), r.Int(0, 2), r.Int(0, 3)};
    }
    std::vector<std::pair<AccountSummary, int64_t>> TopSpenders(const std::string& currency, int limit) override {
        std::string n = Num(limit);
        // The currency completes a JSON key: "diamond" reads spent_diamond. Accounts without that
        // key yield NULL, which fails the "> 0" test and drops them.
        Result r = c_->Run("top_spenders", {&currency, &n});
        std::vector<std::pair<AccountSummary, int64_t>> out;
        for (int i = 0; i < r.Rows(); ++i) out.emplace_back(Summary(r, i), r.Int(i, 5));
        return out;
    }
    void TouchProbe(int64_t now) override {
        std::string t = Num(now);
        // Makes a real write, so a full disk or a read-only database shows up as
        // StoreWriteFailure. It reuses one key, so the table does not grow.
        c_->Run("probe", {&t});
    }

    void Commit() override {
        c_->Simple("COMMIT");
        // Set only once COMMIT has succeeded; if it throws, the destructor still tries to roll
        // back.
        done_ = true;
    }

private:
    // A reference into PgStore, so the store has to outlive its transactions.
    Pool& pool_;
    std::unique_ptr<Connection> c_;
    bool done_ = false;
};

class PgStore : public Store {
public:
    // Sets up the tables over a connection of its own, closed when the constructor ends, before
    // any pooled connection prepares statements that need them. An unreachable or newer database
    // makes opening the store throw.
    explicit PgStore(const PostgresOptions& o) : pool_(o) {
        Connection c;
        c.Connect(o.address);
        Layout(c);
    }
    // May wait for a free connection and throws when none can be had or the database is down.
    std::unique_ptr<StoreTransaction> Begin() override { return std::make_unique<PgTransaction>(pool_); }

private:
    // Creates or checks the tables, one server at a time.
    static void Layout(Connection& c) {
        c.Simple("BEGIN");
        try {
            // Taken before anything is read, and held until the transaction ends. Of two servers
            // starting together, the second waits, then reads the version the first one wrote and
            // skips the work.
            c.Simple("SELECT pg_advisory_xact_lock(20417, 0)", true);
            // Comes before the version query, which would otherwise fail on an empty database.
            c.Simple("CREATE TABLE IF NOT EXISTS arena_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
            Result v = c.Simple("SELECT value FROM arena_meta WHERE key='schema_version'", true);
            // A missing row counts as version 0, so every layout statement runs.
            int version = v.Rows() ? static_cast<int>(v.Int(0, 0)) : 0;
            if (version > kSchemaVersion) throw std::runtime_error("postgresql: the database was made by a newer server");
            if (version < kSchemaVersion) {
                for (const char* sql : kLayout) c.Simple(sql);
                // The new version is written in the same transaction as the tables. PostgreSQL
                // rolls back table changes too, so a failure part way leaves the old layout with
                // its old number.
                std::string mark = "INSERT INTO arena_meta(key, value) VALUES('schema_version', '" +
                                   std::to_string(kSchemaVersion) + "') ON CONFLICT(key) DO UPDATE SET value=EXCLUDED.value";
                c.Simple(mark.c_str());
            }
            c.Simple("COMMIT");
        } catch (...) {
            try {
                // A failing rollback is swallowed so that the caller gets the first error, the one
                // that explains what went wrong.
                c.Simple("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
    }
    Pool pool_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const PostgresOptions& options) { return std::make_unique<PgStore>(options); }

// Returns a short description of what it found and throws, with the reason, when a check fails. It
// uses a connection outside any pool and does not prepare the statements, since their tables may
// not exist yet.
std::string CheckPostgresStore(const PostgresOptions& options) {
    Connection c;
    c.Connect(options.address);
    // Reads only, inside a transaction that could not write if it tried.
    c.Simple("BEGIN READ ONLY");
    std::string found;
    // to_regclass yields NULL for a missing table where a plain query would raise an error and
    // abort the transaction.
    Result meta = c.Simple("SELECT to_regclass('arena_meta') IS NOT NULL", true);
    if (meta.Text(0, 0) == "t") {
        Result v = c.Simple("SELECT value FROM arena_meta WHERE key='schema_version'", true);
        int version = v.Rows() ? static_cast<int>(v.Int(0, 0)) : 0;
        if (version > kSchemaVersion) throw std::runtime_error("postgresql: the database was made by a newer server");
        Result rights = c.Simple(
            "SELECT bool_and(has_table_privilege(t, 'SELECT,INSERT,UPDATE,DELETE')) FROM unnest(ARRAY["
            "'arena_meta','accounts','tokens','plays','pending','sdk_users','sdk_events','audit']) AS t WHERE to_regclass(t) IS NOT NULL",
            true);
        if (rights.Text(0, 0) != "t") throw std::runtime_error("postgresql: this user may not change the server's tables");
        // The planner's estimate: counting a large table would take a while.
        Result n = c.Simple("SELECT GREATEST(reltuples, 0)::bigint FROM pg_class WHERE oid='accounts'::regclass", true);
        // PostgreSQL may hold -1 as the estimate for a table not yet analyzed; GREATEST in the
        // query shows that as 0.
        found = "layout " + std::to_string(version) + (version < kSchemaVersion ? " (brought forward at start)" : "") +
                ", accounts: about " + n.Text(0, 0);
    } else {
        Result rights = c.Simple("SELECT has_schema_privilege(current_schema(), 'CREATE')", true);
        if (rights.Text(0, 0) != "t") throw std::runtime_error("postgresql: no tables yet, and this user may not create them");
        found = "no tables yet, made at start";
    }
    // A standby, or a database or user set to read-only transactions.
    Result ro = c.Simple("SELECT pg_is_in_recovery(), current_setting('default_transaction_read_only')", true);
    // These settings are asked for explicitly because the read-only transaction opened above also
    // works on a standby. The default is read, since transaction_read_only would be on here in any
    // case.
    if (ro.Text(0, 0) == "t") throw std::runtime_error("postgresql: the server is a read-only standby");
    if (ro.Text(0, 1) == "on") throw std::runtime_error("postgresql: the database is set to read-only transactions");
    // Nothing was written, so this just ends the transaction. When a check above throws, closing
    // the connection ends it instead.
    c.Simple("ROLLBACK");
    return found;
}

}  // namespace srv
