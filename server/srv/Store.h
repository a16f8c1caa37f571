#pragma once
// Storage behind one interface. Every call of the game runs inside one
// transaction from Begin() to Commit(); a transaction dropped without Commit()
// changes nothing. The operations are the game's own (accounts, tokens, plays,
// pending grants, ranking), not SQL, so a PostgreSQL implementation can stand
// in for the SQLite one without touching a handler.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace srv {

// Failures a store tells apart; anything else it throws is a std::runtime_error.
//
// Two transactions got in each other's way (a serialization failure or a
// deadlock the database broke): nothing of this one was kept, and running the
// whole call again is safe.
struct StoreConflict : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The database refuses to keep writes (disk full, read-only file or database,
// I/O error): nothing of this transaction was kept, and trying again at once
// will not help.
struct StoreWriteFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The account sections, in the order they are stored and sent.
inline constexpr std::array<const char*, 10> kSectionNames = {
    "user", "user_base", "user_invite", "user_sign", "user_lottery",
    "user_share", "user_video", "user_mall", "user_achievement", "user_client"};
inline constexpr size_t kSectionCount = kSectionNames.size();

struct AccountRecord {
    int64_t userId = 0;
    std::string code;
    std::array<std::string, kSectionCount> sections;  // JSON texts
    // Copies kept in columns so the ranking needs no JSON.
    std::string nickname, avatar;
    int64_t score = 0;
    bool banned = false;  // set by an operator; a banned account's calls are refused
};

struct PlayRecord {
    std::string playId;
    int64_t userId = 0;
    int mission = 0;
    int64_t startedAt = 0;
    int state = 0;  // see PlayState
    int win = -1;
};
enum PlayState { kPlayOpen = 0, kPlayEnded = 1, kPlayAbandoned = 2 };

// Something the server opened itself and the client may redeem once.
struct PendingGrant {
    int64_t id = 0;
    int64_t userId = 0;
    std::string kind;  // "collect", "discard", "double", "prize", "credit"
    std::string ref;   // play id, or empty
    int64_t code = 0;
    int64_t amount = 0;
    int64_t expiresAt = 0;
};

// One row of an operator's search.
struct AccountSummary {
    int64_t userId = 0;
    std::string code, nickname;
    int64_t score = 0;
    bool banned = false;
};

// One operator action, kept for good: rows are only ever added.
struct AuditRow {
    int64_t id = 0;
    int64_t at = 0;
    std::string operatorName;
    int64_t userId = 0;
    std::string action, reason;
    std::string before, after;  // JSON texts of what the action changed
};

// What the accounts hold in all.
struct EconomyTotals {
    int64_t accounts = 0, banned = 0;
    int64_t money = 0, diamond = 0;
};

struct RankRow {
    int64_t userId = 0;
    std::string nickname, avatar;
    int64_t score = 0;
};

class StoreTransaction {
public:
    virtual ~StoreTransaction() = default;

    virtual std::optional<int64_t> FindAccountByCode(const std::string& code) = 0;
    // Inserts an account with empty sections; returns its new user id.
    virtual int64_t CreateAccount(const std::string& code, int64_t now) = 0;
    virtual bool LoadAccount(int64_t userId, AccountRecord& out) = 0;
    // Writes the sections whose flag is set, and the ranking columns.
    virtual void SaveAccount(const AccountRecord& record, const std::array<bool, kSectionCount>& changed) = 0;

    // Tokens are stored by hash only.
    virtual void PutToken(const std::string& tokenHash, int64_t userId, int64_t expiresAt) = 0;
    virtual void DeleteTokensOf(int64_t userId) = 0;
    // The owner of a live token, and when it runs out.
    virtual std::optional<std::pair<int64_t, int64_t>> FindToken(const std::string& tokenHash, int64_t now) = 0;
    virtual void ExtendToken(const std::string& tokenHash, int64_t expiresAt) = 0;

    // Each account keeps its latest play only: starting one replaces (and so
    // abandons) the one before.
    virtual void StartPlay(const PlayRecord& play) = 0;
    virtual std::optional<PlayRecord> CurrentPlay(int64_t userId) = 0;
    virtual void SetPlayState(int64_t userId, int state, int win) = 0;

    virtual int64_t AddPending(const PendingGrant& grant) = 0;
    // Live grants of one kind, oldest first.
    virtual std::vector<PendingGrant> ListPending(int64_t userId, const std::string& kind, int64_t now) = 0;
    virtual void DeletePending(const PendingGrant& grant) = 0;
    virtual void DeletePendingKind(int64_t userId, const std::string& kind) = 0;
    virtual void DeletePendingRef(int64_t userId, const std::string& kind, const std::string& ref) = 0;

    virtual std::vector<RankRow> TopScores(int n) = 0;
    // Number of accounts ranked above (score, userId).
    virtual int64_t CountAbove(int64_t score, int64_t userId) = 0;

    // The platform service's stable user id for an open id.
    virtual int64_t SdkUserId(const std::string& openid, int64_t now) = 0;
    virtual void AddSdkEvent(const std::string& uuid, const std::string& eventId, const std::string& detail,
                             const std::string& extra, int64_t now) = 0;

    // Platform events older than `before`, and those of `uuid` beyond its
    // newest `keepPerDevice`, are dropped.
    virtual void PruneSdkEvents(int64_t before) = 0;
    virtual void CapSdkEventsOf(const std::string& uuid, int keepPerDevice) = 0;

    // ---- the operators' console ----
    // Accounts whose id, login code or nickname matches `text` (the id and
    // the code exactly, the nickname as a case-sensitive part), by id.
    virtual std::vector<AccountSummary> FindAccounts(const std::string& text, int limit) = 0;
    virtual void SetBanned(int64_t userId, bool banned) = 0;
    // Live tokens of an account (their expiry times).
    virtual std::vector<int64_t> TokensOf(int64_t userId, int64_t now) = 0;
    virtual void AddAudit(const AuditRow& row) = 0;
    // Newest first; `userId` 0 means every account's, `beforeId` 0 the newest.
    virtual std::vector<AuditRow> ListAudit(int64_t userId, int64_t beforeId, int limit) = 0;
    virtual EconomyTotals Economy() = 0;
    // The accounts that spent the most of "money" or "diamond" in the game
    // (the "spent_money" / "spent_diamond" counters of their "user" section).
    virtual std::vector<std::pair<AccountSummary, int64_t>> TopSpenders(const std::string& currency, int limit) = 0;

    // A tiny write that proves the database keeps writes (the health probe).
    virtual void TouchProbe(int64_t now) = 0;

    virtual void Commit() = 0;
};

class Store {
public:
    virtual ~Store() = default;
    virtual std::unique_ptr<StoreTransaction> Begin() = 0;
};

struct SqliteOptions {
    std::string path;
    // "normal" keeps every commit across a killed process (WAL); "full" also
    // across a power cut, at the price of one fsync per call.
    std::string synchronous = "normal";
};

// Opens (creating when needed) the SQLite database. Throws std::runtime_error,
// also when the file or its folder cannot be written.
std::unique_ptr<Store> OpenSqliteStore(const SqliteOptions& options);
// Checks an existing SQLite database without changing it: readable, intact,
// a layout this server knows, and writable (the file and its folder, which
// holds the log). Returns what was found; throws std::runtime_error on a
// refusal.
std::string CheckSqliteStore(const SqliteOptions& options);

struct PostgresOptions {
    // A libpq connection address, "postgresql://user@host:port/db?...".
    std::string address;
    // Connections this process keeps; one per worker serves every call at once.
    int poolSize = 4;
};

// Connects to PostgreSQL and brings the tables to the current layout
// (creating them in an empty database). Several servers may share one
// database. Throws std::runtime_error when the server cannot be reached or
// its tables were made by a newer server.
std::unique_ptr<Store> OpenPostgresStore(const PostgresOptions& options);
// Checks the database with reads only: reachable, tables of a layout this
// server knows (or none yet), and writable by us (not a read-only server or
// transaction, the rights to change the tables). Throws std::runtime_error on
// a refusal.
std::string CheckPostgresStore(const PostgresOptions& options);

}  // namespace srv
