#pragma once
// Console logins: a key exchanged for a session. The browser holds the
// session id in an HttpOnly, SameSite=Strict cookie; the page holds the
// session's CSRF token, which every action must carry in a header (a page of
// another site can make the browser send the cookie, never read the token).
// Sessions end after `idleSeconds` without a request, and after
// `lifeSeconds` in all; only hashes of the ids are kept.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace srv {

struct AdminSession {
    std::string operatorName;
    std::string csrf;
    int64_t createdAt = 0, lastUsedAt = 0;
};

class AdminSessions {
public:
    AdminSessions(int64_t idleSeconds, int64_t lifeSeconds) : idle_(idleSeconds), life_(lifeSeconds) {}

    // A new session; returns its id (for the cookie) and fills `csrf`.
    std::string Open(const std::string& operatorName, int64_t now, std::string* csrf);
    // The live session of `id`, its last use moved to `now`.
    std::optional<AdminSession> Find(const std::string& id, int64_t now);
    void Close(const std::string& id);

    static constexpr size_t kMaxSessions = 256;
    int64_t IdleSeconds() const { return idle_; }

private:
    bool Live(const AdminSession& s, int64_t now) const { return now - s.lastUsedAt < idle_ && now - s.createdAt < life_; }
    int64_t idle_, life_;
    std::mutex mutex_;
    std::unordered_map<std::string, AdminSession> byHash_;
};

}  // namespace srv
