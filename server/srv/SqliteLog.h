#pragma once
// Checkpoints (copying the write-ahead log into the database file) for the
// store's one connection, and the file lock that connection keeps while
// calls come in fast.
//
// Under load the connection holds the database for itself (exclusive locking
// mode): a call then makes no file-lock system calls, where it otherwise
// takes and gives back five or six. That is safe because one server process
// serves one SQLite file (two nodes share a PostgreSQL database instead) and
// the operators' console runs in that process; another process opening the
// file meanwhile (a second server, a --check) waits and is told it is in use.
//
// Each time a commit grows the log past kBusyLogFrames, or once calls have
// paused for kQuietMs with something in the log, a cycle runs on a thread of
// its own:
//   1. the connection gives the lock back (normal locking; calls go on);
//   2. a connection of the cycle's own copies the log into the database,
//      fsyncs included, while calls go on, and again for what they added
//      meanwhile (up to kBesideRounds times);
//   3. under the store's lock, the store's connection copies what came in
//      meanwhile (a little, so its fsyncs are short) and, after a busy
//      cycle, takes the database for itself again; after a quiet one the
//      file stays shared until calls come in fast again.
// A finished cycle lets the next write start the log over, so it stays
// bounded. Commits are durable in the log all along: a killed process loses
// nothing that was committed.

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace srv {

class SqliteLog {
public:
    static constexpr int kBusyLogFrames = 8000;      // about 32 MB of 4 KB pages
    static constexpr int kFullLogFrames = 4 * 8000;  // the store's connection copies it itself
    static constexpr int kQuietMs = 200;
    static constexpr int kStoreBusyMs = 5000;  // the store connection's busy timeout
    static constexpr int kBesideRounds = 4;
    static constexpr int kSmallRestFrames = 256;

    // `db` is used only while holding `lock`, the lock every transaction holds.
    SqliteLog(sqlite3* db, std::mutex& lock, std::string path);
    // Stops the thread; closing the connection copies what is left.
    ~SqliteLog();
    SqliteLog(const SqliteLog&) = delete;
    SqliteLog& operator=(const SqliteLog&) = delete;

    // Whether the store's connection holds the database for itself now.
    bool Exclusive();

private:
    static int OnCommit(void* self, sqlite3* db, const char* schema, int logFrames);
    void Run();
    void Cycle(bool busy);
    void CopyBeside();
    void CopyHere();
    void SetExclusive(bool on);

    sqlite3* db_;
    std::mutex& lock_;
    const std::string path_;
    // Written under lock_ only.
    int logFrames_ = 0;
    uint64_t commits_ = 0;
    bool exclusive_ = false;

    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool busy_ = false, stop_ = false;  // under wakeMutex_
};

}  // namespace srv
