#pragma once
// What the call handlers share, for the files of the server's rules only (not
// part of the library's interface): the account being changed, the context of
// one call, the refusal every rule raises, and the shared rules themselves.
//
//   GameRules.cpp     shared rules: granting and paying, the grant ledger,
//                     achievements, new accounts and the day change
//   MatchCalls.cpp    game/start, game/play
//   RewardCalls.cpp   fission/vd, box/open, sign/sign, achievement/getRewards,
//                     lottery/lottery, fission/drop, fission/levelreward
//   ShopCalls.cpp     theme/buy, theme/equip, fission/deduct, mall/buy, mall/refresh
//   AccountCalls.cpp  user/auth, client/set, client/get, ranking/get
//   Game.cpp          dispatch, login, the platform service, and the one place
//                     where refusals and errors become answers
//
// A rule never builds an answer for a failure: it calls Fail(), and the
// dispatch drops the transaction and answers.

#include "platform/core/Json.h"
#include "schema/BackendCalls.h"
#include "srv/Store.h"

#include <chrono>
#include <random>
#include <thread>
#include "srv/Codec.h"
#include "srv/GameConfig.h"
#include "srv/Server.h"
#include "srv/Store.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

namespace srv::rules {

enum Sec : size_t { kUser = 0, kBase, kInvite, kSign, kLottery, kShare, kVideo, kMall, kAch, kClient };

// A refusal: the transaction is dropped, nothing of the call is kept.
struct Refusal {
    std::string code;
    std::string message;
};
[[noreturn]] inline void Fail(const char* code, const std::string& message) { throw Refusal{code, message}; }

inline constexpr const char* kBadToken = "10001";
inline constexpr const char* kMalformed = "10003";
inline constexpr const char* kShort = "10004";
inline constexpr const char* kLimit = "10005";
inline constexpr const char* kState = "10006";
inline constexpr const char* kNotOffered = "10404";
inline constexpr const char* kLotteryRefusal = "11000";
// An operator banned the account: its login and every call are refused.
inline constexpr const char* kBanned = "10007";
inline constexpr const char* kBannedMessage = "账号已被封禁，如有疑问请联系客服";
inline constexpr const char* kServerError = "50000";

std::mt19937_64& Rng();

// A transaction that lost a race with another one (StoreConflict) kept nothing,
// so the whole of it may run again: `body` runs up to kConflictAttempts times in
// all, after a short random pause each time (1 to 4 x attempt ms, so racing
// calls drift apart); the last conflict is thrown on for the caller to answer.
inline constexpr int kConflictAttempts = 5;
template <typename F>
decltype(auto) RunAgainOnConflict(F&& body) {
    for (int attempt = 1;; ++attempt) {
        try {
            return body();
        } catch (const StoreConflict&) {
            if (attempt >= kConflictAttempts) throw;
            std::uniform_int_distribution<int> pause(1, 4 * attempt);
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(Rng())));
        }
    }
}

// A member of a stored section, or null: stored text is ours, but a damaged or
// hand-edited row must still not crash a call.
const rt::Json& Member(const rt::Json& o, const char* key);
int64_t Int(const rt::Json& o, std::string_view key, int64_t fallback = 0);

// The sections of one account, parsed when first read.
class Account {
public:
    explicit Account(AccountRecord rec) : rec_(std::move(rec)) {}
    const rt::Json& Get(Sec s) {
        if (!parsed_[s]) {
            auto j = rt::ParseJson(rec_.sections[s]);
            parsed_[s] = j ? std::move(*j) : rt::Json::object();
        }
        return *parsed_[s];
    }
    rt::Json& Mut(Sec s) {
        Get(s);
        dirty_[s] = true;
        return *parsed_[s];
    }
    void Send(Sec s) { send_[s] = true; }
    bool Dirty(Sec s) const { return dirty_[s]; }
    bool Sent(Sec s) const { return dirty_[s] || send_[s]; }
    int64_t UserId() const { return rec_.userId; }

    // Serialises the changed sections into the record for storage.
    AccountRecord& Flush() {
        for (size_t i = 0; i < kSectionCount; ++i)
            if (dirty_[i]) rec_.sections[i] = rt::Dump(*parsed_[i]);
        if (dirty_[kBase]) {
            rec_.nickname = rt::MemberText(*parsed_[kBase], "nickname");
            rec_.avatar = rt::MemberText(*parsed_[kBase], "avatar");
        }
        if (dirty_[kUser]) rec_.score = Int(*parsed_[kUser], "max_score");
        return rec_;
    }
    const std::array<bool, kSectionCount>& DirtyFlags() const { return dirty_; }
    const AccountRecord& Record() const { return rec_; }

private:
    AccountRecord rec_;
    std::array<std::optional<rt::Json>, kSectionCount> parsed_;
    std::array<bool, kSectionCount> dirty_{};
    std::array<bool, kSectionCount> send_{};
};

struct Ctx {
    const GameConfig& cfg;
    const ServerSettings& set;
    StoreTransaction& tx;
    int64_t now;
    Account& a;
    const Params& p;
    rt::Json answer = rt::Json::object();
};

// One call's rules: reads the parameters and the account in `c`, changes them,
// fills `c.answer`, or refuses with Fail().
using Handler = void (*)(Ctx&);
// Handlers by their entry in the list of calls (schema/BackendCalls.h).
using CallTable = std::unordered_map<const calls::Call*, Handler>;

// Takes `handler` for `call`. The login and the table call are the server's
// own, and a call the list marks as not offered has no handler: adding one
// of those, or a call twice, is a programming fault (std::logic_error).
void Add(CallTable& table, const calls::Call& call, Handler handler);

// Each family adds its calls to the dispatch table.
void AddMatchCalls(CallTable& table);
void AddRewardCalls(CallTable& table);
void AddShopCalls(CallTable& table);
void AddAccountCalls(CallTable& table);

// ---- small helpers -------------------------------------------------------

// The server's day number of a Unix time, and its "YYYY-MM-DD" text.
int64_t DayIndex(const ServerSettings& set, int64_t t);
std::string DayText(const ServerSettings& set, int64_t t);

// A required integer parameter; refused as malformed when absent or not a number.
int64_t ParamInt(const Ctx& c, const char* name);
// A required row id of the document (a product, theme, box or achievement
// kind): absent or not a number is malformed; a number no row can have
// (negative, or beyond an int, however many digits) is nullopt, which callers
// refuse exactly as an unknown id. Everything keyed by the id uses the parsed
// value, so "031" and "31" are the same product and nothing wraps.
std::optional<int> ParamId(const Ctx& c, const char* name);
// A required amount in 0 .. 10^9.
int64_t ParamAmount(const Ctx& c, const char* name);
bool HasControlChars(std::string_view s);
// An object member that may be stored as "[]" when empty.
rt::Json& ObjectMember(rt::Json& section, const char* key);
void AddCount(rt::Json& obj, const std::string& key, int64_t by);
bool Owns(const rt::Json& user, int themeId);
const ThemeRow* DefaultSkin(const GameConfig& cfg, int hero);

// ---- achievements --------------------------------------------------------

// Adds `by` to every achievement kind that counts `event`.
void CountEvent(Ctx& c, const std::string& event, int64_t by);
// Kinds that report a current value follow the account after every change.
void RefreshOwnedKinds(Ctx& c);

// ---- granting and paying -------------------------------------------------

enum class BoxMode { OpenWhenFull, DiscardWhenFull };

void GrantTheme(Ctx& c, int id);
// The four box slots in their array form.
rt::Json& BoxSlots(Ctx& c);
// Grants `amount` of item `code`, counting what was given in `rewards`.
// `depth` bounds boxes opening into boxes.
void Grant(Ctx& c, int64_t code, int64_t amount, rt::Json& rewards, BoxMode mode, int depth);
// Grants an entry list ("1000:50,2000:1") and one pick from each drop group.
void GrantEntries(Ctx& c, const std::string& entries, const std::string& drops, rt::Json& rewards, BoxMode mode, int depth);
// Deducts a price; refuses with the currency's "不足" text when short.
void Pay(Ctx& c, const Entry& price, const char* shortCode = kShort);

// ---- the grant ledger ----------------------------------------------------

// Redeems one live entry of `kind` for exactly (code, amount); false when none.
bool TakePending(Ctx& c, const char* kind, int64_t code, int64_t amount);
void OpenPending(Ctx& c, const char* kind, const std::string& ref, int64_t code, int64_t amount, int64_t ttl);

// ---- new accounts and the day change -------------------------------------

rt::Json DrawMallOffer(const Ctx& c);
void FillNewAccount(Ctx& c, const Params& login, const std::string& registerIp);
// The first call of a new server day resets the daily counters and offers.
void DailyReset(Ctx& c);
// Today's count of one rewarded-video use, and one more of it.
int64_t VideoCounter(Ctx& c, const char* key);
void BumpVideo(Ctx& c, const char* key);

}  // namespace srv::rules
