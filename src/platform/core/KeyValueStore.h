#pragma once
// A persistent string key-value store (the game's preferences and caches),
// kept in SQLite in the data folder. Each Set is its own transaction, so a
// crash never leaves half a value. A damaged file is moved aside as
// "<path>.damaged-<YYYYMMDD-HHMMSS>" and a fresh store started in its place;
// when the file cannot be opened at all (unwritable folder) the store says so
// with the path and keeps values in memory for the rest of the run.

#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace rt {

class KeyValueStore {
public:
    // Opens (creating) the store at `path`; ":memory:" for a store that is never saved.
    explicit KeyValueStore(const std::string& path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool Has(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void Remove(const std::string& key);

    // False when the store fell back to memory.
    bool IsPersistent() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }

    // The game's store, "prefs.sqlite" in the data folder; opened on first use.
    static KeyValueStore& Default();
    // Replaces the default store (tests, --data-dir); nullptr closes it.
    static void SetDefault(std::unique_ptr<KeyValueStore> store);

private:
    bool Open();
    // One attempt to open the file; the primary SQLite result code.
    int TryOpen(std::string& why);
    void FallBack(const std::string& why);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, std::string> memory_;  // used only after a fall-back
};

}  // namespace rt
