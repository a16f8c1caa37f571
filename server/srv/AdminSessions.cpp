/*
 * Keeps console logins in a mutex-guarded map keyed by the SHA-256 of the session id: Open hands
 * out the raw id once, and Find and Close hash what they are given to reach the entry.
 */
#include "srv/AdminSessions.h"

#include "srv/Codec.h"

namespace srv {

std::string AdminSessions::Open(const std::string& operatorName, int64_t now, std::string* csrf) {
    std::string id = RandomId(24);
    AdminSession s{operatorName, RandomId(18), now, now};
    // Copied before s is moved into the map below.
    if (csrf) *csrf = s.csrf;
    std::lock_guard<std::mutex> lock(mutex_);
    if (byHash_.size() >= kMaxSessions) {
        // Ended sessions go first; when every one is live, the oldest.
        for (auto it = byHash_.begin(); it != byHash_.end();) it = Live(it->second, now) ? std::next(it) : byHash_.erase(it);
        if (byHash_.size() >= kMaxSessions) {
            auto oldest = byHash_.begin();
            for (auto it = byHash_.begin(); it != byHash_.end(); ++it)
                if (it->second.lastUsedAt < oldest->second.lastUsedAt) oldest = it;
            byHash_.erase(oldest);
        }
    }
    byHash_[Sha256Hex(id)] = std::move(s);
    return id;
}

std::optional<AdminSession> AdminSessions::Find(const std::string& id, int64_t now) {
    if (id.empty() || id.size() > 64) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = byHash_.find(Sha256Hex(id));
    if (it == byHash_.end()) return std::nullopt;
    if (!Live(it->second, now)) {
        byHash_.erase(it);
        return std::nullopt;
    }
    // Only the idle limit is pushed back; createdAt stays, so constant use cannot outlast life_.
    // The caller gets a copy, usable after the lock is gone.
    it->second.lastUsedAt = now;
    return it->second;
}

void AdminSessions::Close(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    byHash_.erase(Sha256Hex(id));
}

}  // namespace srv
