/*
 * Records recent calls per account, pairing a map of histories with a list in order of use whose
 * last account is evicted first.
 */
#include "srv/CallHistory.h"

namespace srv {

void CallHistory::Note(int64_t userId, const std::string& path, const std::string& code, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = byAccount_.find(userId);
    if (it == byAccount_.end()) {
        // With room for 2 accounts, calls by 1, 2, 1, 3 evict 2.
        if (byAccount_.size() >= accounts_ && !order_.empty()) {
            byAccount_.erase(order_.back());
            order_.pop_back();
        }
        order_.push_front(userId);
        it = byAccount_.emplace(userId, Entry{order_.begin(), {}}).first;
    } else {
        // splice moves the node without invalidating iterators, so the stored pos stays right.
        order_.splice(order_.begin(), order_, it->second.pos);
    }
    auto& ring = it->second.ring;
    if (ring.size() >= perAccount_) ring.erase(ring.begin());
    ring.push_back(CallNote{now, path, code});
}

std::vector<CallNote> CallHistory::Recent(int64_t userId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = byAccount_.find(userId);
    if (it == byAccount_.end()) return {};
    return std::vector<CallNote>(it->second.ring.rbegin(), it->second.ring.rend());
}

}  // namespace srv
