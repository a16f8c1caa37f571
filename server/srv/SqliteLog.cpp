#include "srv/SqliteLog.h"

#include <chrono>

namespace srv {

SqliteLog::SqliteLog(sqlite3* db, std::mutex& lock, std::string path) : db_(db), lock_(lock), path_(std::move(path)) {
    // Replaces the connection's own automatic checkpoint.
    sqlite3_wal_hook(db_, &SqliteLog::OnCommit, this);
    thread_ = std::thread([this] { Run(); });
}

SqliteLog::~SqliteLog() {
    {
        std::lock_guard<std::mutex> wake(wakeMutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> hold(lock_);
    sqlite3_wal_hook(db_, nullptr, nullptr);
}

bool SqliteLog::Exclusive() {
    std::lock_guard<std::mutex> hold(lock_);
    return exclusive_;
}

// Runs on the committing thread, under lock_.
int SqliteLog::OnCommit(void* self, sqlite3*, const char*, int logFrames) {
    auto* log = static_cast<SqliteLog*>(self);
    log->logFrames_ = logFrames;
    ++log->commits_;
    if (logFrames >= kFullLogFrames) {
        // The cycles fell behind: copy here rather than let the log grow on.
        log->CopyHere();
    } else if (logFrames >= kBusyLogFrames) {
        std::lock_guard<std::mutex> wake(log->wakeMutex_);
        if (!log->busy_) {
            log->busy_ = true;
            log->wake_.notify_one();
        }
    }
    return SQLITE_OK;  // the commit itself succeeded whatever a checkpoint did
}

void SqliteLog::Run() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> wake(wakeMutex_);
    while (true) {
        wake_.wait_for(wake, std::chrono::milliseconds(kQuietMs), [this] { return stop_ || busy_; });
        if (stop_) break;
        bool busy = busy_;
        wake.unlock();
        bool quiet;
        {
            std::lock_guard<std::mutex> hold(lock_);
            quiet = commits_ == seen && logFrames_ > 0;
            seen = commits_;
        }
        if (busy || quiet) Cycle(busy);
        wake.lock();
        busy_ = false;
    }
}

void SqliteLog::Cycle(bool busy) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        SetExclusive(false);
    }
    CopyBeside();
    std::lock_guard<std::mutex> hold(lock_);
    CopyHere();
    if (busy) SetExclusive(true);
}

void SqliteLog::CopyBeside() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 100);
        // A connection learns that the file has a log only once it reads it;
        // until then a checkpoint does nothing.
        sqlite3_exec(db, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
        // Again while calls added much meanwhile: what is left for the
        // store's connection to copy under its lock stays small.
        for (int round = 0; round < kBesideRounds; ++round) {
            int frames = 0, copied = 0;
            if (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &copied) != SQLITE_OK) break;
            std::lock_guard<std::mutex> hold(lock_);
            if (logFrames_ - frames < kSmallRestFrames) break;
        }
    }
    // The store's connection stays open, so closing this one leaves the log alone.
    sqlite3_close(db);
}

// Under lock_.
void SqliteLog::CopyHere() {
    int frames = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &copied) == SQLITE_OK && copied == frames)
        logFrames_ = 0;
}

// Under lock_. The locking mode changes at the end of the next write
// transaction; an empty one makes it take effect now.
void SqliteLog::SetExclusive(bool on) {
    if (exclusive_ == on) return;
    sqlite3_exec(db_, on ? "PRAGMA locking_mode=EXCLUSIVE" : "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
    // Calls wait behind this: try once instead of waiting out the store's
    // busy timeout for a reader in another process.
    sqlite3_busy_timeout(db_, 0);
    const bool done = sqlite3_exec(db_, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db_, kStoreBusyMs);
    if (done) {
        exclusive_ = on;
        return;
    }
    // Another process holds the file open (a --check, a shell): share it.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
    exclusive_ = false;
}

}  // namespace srv
