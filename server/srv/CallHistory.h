#pragma once
// The latest calls of each account, for an operator answering "what did I
// just do". Memory is bounded: `perAccount` calls for each of the
// `accounts` accounts seen most recently; an older account's history goes.
// Kept per node and lost at restart (the access log keeps the long record).

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace srv {

struct CallNote {
    int64_t at = 0;
    std::string path, code;
};

class CallHistory {
public:
    CallHistory(size_t accounts, size_t perAccount) : accounts_(accounts), perAccount_(perAccount) {}
    void Note(int64_t userId, const std::string& path, const std::string& code, int64_t now);
    // Newest first.
    std::vector<CallNote> Recent(int64_t userId) const;

private:
    size_t accounts_, perAccount_;
    mutable std::mutex mutex_;
    std::list<int64_t> order_;  // most recent account first
    struct Entry {
        std::list<int64_t>::iterator pos;
        std::vector<CallNote> ring;  // oldest first, at most perAccount_
    };
    std::unordered_map<int64_t, Entry> byAccount_;
};

}  // namespace srv
