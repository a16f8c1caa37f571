#pragma once
// What the operators' console reads and changes. Every action is one store
// transaction that changes the account through the game's own rules
// (GameRules.h: Grant, Pay, BoxSlots) and adds its audit row (who, when,
// what, the account's values before and after) in the same transaction: an
// action is kept with its row or not at all. Two operators acting on one
// account at once queue on the account's lock, as the game's calls do.
//
// Failures are thrown as AdminError; nothing was written then.

#include "platform/core/Json.h"
#include "srv/GameConfig.h"
#include "srv/Server.h"
#include "srv/Store.h"

#include <cstdint>
#include <string>

namespace srv {

class CallHistory;
class Metrics;

struct AdminError {
    int status;  // 400 malformed, 404 unknown player, 409 refused by the rules, 503 store
    std::string message;
};

struct AdminAction {
    std::string operatorName;
    int64_t userId = 0;
    std::string reason;
    int64_t now = 0;
};

class AdminDesk {
public:
    AdminDesk(const GameConfig& cfg, const ServerSettings& set, Store& store, const CallHistory* history)
        : cfg_(cfg), set_(set), store_(store), history_(history) {}

    rt::Json Search(const std::string& text);
    rt::Json Player(int64_t userId, int64_t now);
    rt::Json Audit(int64_t userId, int64_t beforeId);
    rt::Json Economy(const Metrics& metrics, int64_t now);

    // `item`: "money", "diamond", or an entity code of the document.
    rt::Json Grant(const AdminAction& a, const std::string& item, int64_t amount);
    // Refused (409) when the account holds less than `amount`.
    rt::Json Deduct(const AdminAction& a, const std::string& item, int64_t amount);
    // Empties box slot `slot` (0..3): a stuck or wrong box goes.
    rt::Json ResetBox(const AdminAction& a, int slot);
    rt::Json RevokeTokens(const AdminAction& a);
    // A ban also revokes the account's tokens.
    rt::Json SetBan(const AdminAction& a, bool banned);

private:
    const GameConfig& cfg_;
    const ServerSettings& set_;
    Store& store_;
    const CallHistory* history_;
};

}  // namespace srv
