#pragma once
// The operators' keys. Settings hold each key as a name and a salted,
// stretched hash ("pbkdf2-sha256$ITERATIONS$SALT$HASH", hex), never the key
// itself; `arena-server --hash-admin-key` makes such a line from a key read
// on standard input. A presented key is checked against every hash; the
// final comparison takes the same time wherever the bytes differ.
//
// Stretching costs tens of milliseconds per check, so a key once accepted is
// remembered (by its SHA-256, in memory only) and later requests of the same
// script pay a hash, not the stretch.

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace srv {

struct AdminKey {
    std::string name;
    std::string hash;  // "pbkdf2-sha256$ITERATIONS$SALT$HASH"
};

// The stretching work of a stored form made by the server; a stored form names
// its own (1,000 to 10,000,000), so an older or lighter one still matches.
inline constexpr int kAdminKeyIterations = 60000;
// A stored form of `key` with a fresh random salt.
std::string HashAdminKey(const std::string& key, int iterations = kAdminKeyIterations);
// True when `key` is the one `stored` was made from.
bool AdminKeyMatches(const std::string& stored, const std::string& key);

// "NAME=HASH" entries separated by ',' or new lines (a keys file holds one a
// line; '#' starts a comment). False with `error` naming the bad entry.
bool ParseAdminKeys(const std::string& text, std::vector<AdminKey>& out, std::string* error);

struct ServerSettings;
// The keys of `adminKeys` and of the file `adminKeysFile` together.
bool LoadAdminKeys(const ServerSettings& s, std::vector<AdminKey>& out, std::string* error);

class AdminKeys {
public:
    explicit AdminKeys(std::vector<AdminKey> keys) : keys_(std::move(keys)) {}
    bool Empty() const { return keys_.empty(); }
    // The name of a key accepted before (a hash, no stretching), or nullopt.
    std::optional<std::string> Remembered(const std::string& presented);
    // The name of the key `presented` is, or nullopt.
    std::optional<std::string> Match(const std::string& presented);

private:
    std::vector<AdminKey> keys_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::string> accepted_;  // SHA-256 of a key -> its name
};

}  // namespace srv
