/*
 * Reads and writes string pairs in one SQLite table, kv, with a map in memory as the substitute.
 * The constructor runs Open, which tries the file, replaces it once if SQLite calls it corrupt,
 * and otherwise ends in FallBack. From then on db_ decides the path: when it is null the accessors
 * use memory_, otherwise each prepares a short-lived Stmt, binds its values and steps it. Integers
 * travel as decimal text through the string methods.
 */
#include "platform/core/KeyValueStore.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace rt {

namespace {

// Owns one prepared statement for the length of a scope. A failed prepare leaves s null, which
// callers test before binding; finalizing null does nothing. A live statement must be gone before
// its connection is closed.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
    }
    ~Stmt() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

// Renames a damaged store (and its write-ahead log) to "<path>.damaged-<date>";
// answers the new name, or empty when it could not be moved.
std::string MoveAside(const std::string& path) {
    const LocalTime t = GetClock().Local();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string aside = path + ".damaged-" + stamp;
    std::error_code ec;
    // A second damaged file within the same second gets a number: "...-030405" is taken, so
    // "...-030405-2" is tried, then "-3".
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    std::filesystem::rename(path, aside, ec);
    if (ec) return {};
    // The log belongs to the damaged file; the shared-memory index is rebuilt.
    std::filesystem::rename(path + "-wal", aside + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    return aside;
}

// The slot is built on first call, so it does not depend on the initialization order of other
// statics.
std::unique_ptr<KeyValueStore>& DefaultSlot() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

}  // namespace

KeyValueStore::KeyValueStore(const std::string& path) : path_(path) { Open(); }

KeyValueStore::~KeyValueStore() {
    if (db_) sqlite3_close(db_);
}

int KeyValueStore::TryOpen(std::string& why) {
    // SQLite usually hands back a connection even when opening fails, so db_ may be set here and
    // still has to be closed; FallBack does that.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        return SQLITE_CANTOPEN;
    }
    // Waits up to 2 seconds for another connection's lock before a statement reports busy.
    sqlite3_busy_timeout(db_, 2000);
    char* err = nullptr;
    // The table check also reads the file header: a corrupt file fails here.
    int rc = sqlite3_exec(db_,
                          "PRAGMA journal_mode=WAL;"
                          "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                          "SELECT count(*) FROM kv;",
                          nullptr, nullptr, &err);
    if (rc != SQLITE_OK) why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    // Extended codes carry the primary one in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT, so
    // Open can compare against plain codes.
    return rc & 0xff;  // the primary result code
}

bool KeyValueStore::Open() {
    std::string why;
    int rc = TryOpen(why);
    if (rc == SQLITE_OK) return true;
    // Only real damage moves the file. A locked or unwritable store stays where it is, and
    // ":memory:" has no file to rename.
    if ((rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) && path_ != ":memory:") {
        // A damaged file would cost every later run its settings: keep it for
        // whoever wants to look at it, and start a fresh one in its place.
        sqlite3_close(db_);
        // Cleared so that FallBack does not close the same connection again if the move fails.
        db_ = nullptr;
        std::string aside = MoveAside(path_);
        if (!aside.empty()) {
            LogWarn(Cat("key-value store ", path_, " was damaged (", why, "); moved it to ", aside,
                        " and started a fresh one"));
            if (TryOpen(why) == SQLITE_OK) return true;
        }
    }
    FallBack(why);
    return false;
}

// Clearing db_ is what switches the other methods to memory_ and makes IsPersistent answer false,
// so closing and clearing belong together.
void KeyValueStore::FallBack(const std::string& why) {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    LogError(Cat("key-value store ", path_, " is unusable (", why,
                 "); settings are kept in memory for this run only"));
}

bool KeyValueStore::Has(const std::string& key) const {
    if (!db_) return memory_.count(key) != 0;
    Stmt st(db_, "SELECT 1 FROM kv WHERE key = ?1");
    if (!st) return false;
    // The length is passed explicitly, and SQLITE_TRANSIENT makes SQLite take its own copy of the
    // bytes.
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(st.s) == SQLITE_ROW;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    if (!db_) {
        auto it = memory_.find(key);
        return it == memory_.end() ? fallback : it->second;
    }
    Stmt st(db_, "SELECT value FROM kv WHERE key = ?1");
    if (!st) return fallback;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return fallback;
    // Text is fetched before its byte count, so the count refers to the UTF-8 form just returned.
    const unsigned char* text = sqlite3_column_text(st.s, 0);
    int n = sqlite3_column_bytes(st.s, 0);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(n)) : std::string();
}

// Takes the leading number of the stored text: "12abc" gives 12, while "abc" or empty text gives
// the fallback.
int KeyValueStore::GetInt(const std::string& key, int fallback) const {
    if (!Has(key)) return fallback;
    std::string v = GetString(key);
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (end == v.c_str()) return fallback;
    return static_cast<int>(n);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    if (!db_) {
        memory_[key] = value;
        return;
    }
    Stmt st(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!st) {
        // The message is copied into the std::string argument before FallBack closes the
        // connection that owns it. This value is then kept in memory_, so the caller can still
        // read it back.
        FallBack(sqlite3_errmsg(db_));
        memory_[key] = value;
        return;
    }
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    // A failed step is only logged: the store stays on SQLite and the key keeps its earlier value.
    if (sqlite3_step(st.s) != SQLITE_DONE) {
        LogError(Cat("key-value store ", path_, ": cannot save ", key, ": ", sqlite3_errmsg(db_)));
    }
}

void KeyValueStore::SetInt(const std::string& key, int value) { SetString(key, std::to_string(value)); }

void KeyValueStore::Remove(const std::string& key) {
    if (!db_) {
        memory_.erase(key);
        return;
    }
    Stmt st(db_, "DELETE FROM kv WHERE key = ?1");
    if (!st) return;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(st.s);
}

KeyValueStore& KeyValueStore::Default() {
    auto& slot = DefaultSlot();
    if (!slot) {
        // SQLite creates the file but not its folder, so the folder has to come first.
        Paths::EnsureDir(Paths::Data());
        slot = std::make_unique<KeyValueStore>(Paths::Join(Paths::Data(), "prefs.sqlite"));
    }
    return *slot;
}

// Assigning destroys the previous store, so references obtained from Default must not be used
// afterwards. After nullptr, the next Default call opens the data folder's store again.
void KeyValueStore::SetDefault(std::unique_ptr<KeyValueStore> store) { DefaultSlot() = std::move(store); }

}  // namespace rt
