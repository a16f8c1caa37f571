#include "srv/Game.h"

#include "srv/CallHistory.h"

#include "srv/GameRules.h"
#include "srv/RateLimiter.h"

#include "platform/core/Log.h"

#include <chrono>
#include <exception>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>

namespace srv {

void rules::Add(CallTable& table, const calls::Call& call, Handler handler) {
    std::string name(call.name);
    if (call.answer != calls::Answer::Account) throw std::logic_error("the server answers " + name + " itself");
    if (!call.offered) throw std::logic_error(name + " is not offered");
    if (!table.emplace(&call, handler).second) throw std::logic_error(name + " has a handler already");
}

using namespace rules;

namespace {

// Built once on first use; the language makes that initialisation thread-safe, and the table is
// const afterwards, so lookups need no lock.
const CallTable& Handlers() {
    // Every family's handlers; a call of the list that none of them takes is
    // answered as not offered (404) after the login check.
    static const CallTable table = [] {
        CallTable t;
        AddMatchCalls(t);
        AddRewardCalls(t);
        AddShopCalls(t);
        AddAccountCalls(t);
        return t;
    }();
    return table;
}

// The answer: the envelope, the call's own members, then the sections as the
// texts just stored (Flush() has run), so nothing is serialised twice.
std::string Success(const rt::Json& members, const Account& a, bool allSections) {
    // The envelope already holds two members, so everything after it can begin with a comma, even
    // when `members` is empty.
    std::string out = "{\"code\":\"0\",\"message\":\"\"";
    for (auto it = members.begin(); it != members.end(); ++it) {
        out += ',';
        // The key goes through Dump as well, which adds its quotes and escapes.
        out += rt::Dump(rt::Json(it.key()));
        out += ':';
        out += rt::Dump(it.value());
    }
    for (size_t i = 0; i < kSectionCount; ++i) {
        // Login sends every section; other calls send only those marked as sent on the account.
        if (!allSections && !a.Sent(static_cast<Sec>(i))) continue;
        out += ",\"";
        out += kSectionNames[i];
        out += "\":";
        out += a.Record().sections[i];
    }
    out += '}';
    return out;
}

}  // namespace

// The one place where failures become answers. A rule refuses with Fail(): the
// transaction (dropped unfinished) keeps nothing and the player reads the
// refusal's text. A call that lost a race with another one kept nothing
// either and runs again, after a short random pause. A database that refuses
// writes answers its own code. Anything else thrown is our fault: logged with
// its call, and answered as busy without saying what went wrong.
Reply Game::Guarded(const std::string& path, const std::function<Reply()>& call) {
    try {
        return RunAgainOnConflict(call);
    } catch (const Refusal& r) {
        return Refuse(r.code, r.message);
    } catch (const StoreConflict& e) {
        rt::LogWarn(rt::Cat("server: ", path, " lost ", kConflictAttempts, " races in a row: ", e.what()));
        return Refuse(kServerError, "服务器繁忙，请稍后再试", 503);
    } catch (const StoreWriteFailure& e) {
        rt::LogError(rt::Cat("server: ", path, " not kept, the database refuses writes: ", e.what()));
        return Refuse(kWriteFailedCode, kWriteFailedMessage, 503);
    } catch (const std::exception& e) {
        rt::LogError(rt::Cat("server: ", path, " failed: ", e.what()));
        return Refuse(kServerError, "服务器繁忙，请稍后再试", 500);
    }
}

// The code travels in the body; status is separate, so an ordinary refusal need not change it.
Reply Refuse(const std::string& code, const std::string& message, int status) {
    rt::Json out = rt::Json::object();
    out["code"] = code;
    out["message"] = message;
    return Reply{status, rt::Dump(out)};
}

Game::Game(std::shared_ptr<const GameConfig> config, const ServerSettings& settings, Store& store)
    : config_(std::move(config)),
      settings_(settings),
      store_(store),
      logins_(std::make_unique<RateLimiter>(settings.loginsPerMinutePerIp, 60)),
      accounts_(std::make_unique<RateLimiter>(settings.accountsPerHourPerIp, 3600)),
      eventsByIp_(std::make_unique<RateLimiter>(settings.eventsPerMinutePerIp, 60)),
      eventsByDevice_(std::make_unique<RateLimiter>(settings.eventsPerMinutePerDevice, 60)) {}

// Defined here because LoginLimiter is a complete type in this file, and deleting it through a
// unique_ptr needs that.
Game::~Game() = default;

bool Game::Knows(const std::string& path) const { return calls::Find(path) != nullptr; }

Reply Game::Handle(const std::string& path, const Params& params, const std::string& remoteIp, int64_t now) {
    int64_t who = 0;
    Reply reply = Guarded(path, [&] {
        const calls::Call* call = calls::Find(path);
        if (call && call->answer == calls::Answer::Login) return Login(params, remoteIp, now, who);
        if (call && !call->offered) return Refuse(kNotOffered, "该功能暂未开放");
        return AuthenticatedCall(call, params, now, who);
    });
    if (history_ && who != 0) history_->Note(who, path, AnswerCode(reply.body), now);
    return reply;
}

Reply Game::Login(const Params& p, const std::string& remoteIp, int64_t now, int64_t& who) {
    std::string code = Trim(p.Get("code"));
    if (code.empty() || code.size() > 128 || HasControlChars(code)) Fail(kMalformed, "登录参数错误");
    if (!logins_->Allow(remoteIp, now)) Fail(kLimit, "登录太频繁，请稍后再试");

    // Lock order: the code, the account, then its tokens (as every call).
    auto tx = store_.Begin();
    bool created = false;
    auto uid = tx->FindAccountByCode(code);
    if (!uid) {
        // Making accounts has its own allowance: every unknown code makes one.
        if (!accounts_->Allow(remoteIp, now)) Fail(kLimit, "新建账号太频繁，请稍后再试");
        uid = tx->CreateAccount(code, now);
        created = true;
    }
    AccountRecord rec;
    if (!tx->LoadAccount(*uid, rec)) Fail(kServerError, "账号读取失败");
    who = *uid;
    if (rec.banned) Fail(kBanned, kBannedMessage);
    Account a(std::move(rec));
    Ctx c{*config_, settings_, *tx, now, a, p};
    if (created) {
        FillNewAccount(c, p, remoteIp);
        RefreshOwnedKinds(c);
    }
    int64_t lastLogin = Int(a.Get(kUser), "last_login_time");
    bool dayFirst = lastLogin == 0 || DayIndex(settings_, lastLogin) != DayIndex(settings_, now);
    DailyReset(c);
    rt::Json& user = a.Mut(kUser);
    user["last_login_time"] = now;
    user["login_times"] = Int(user, "login_times") + 1;
    user["last_login_ip"] = remoteIp;

    // One live token per account: a new login replaces the old one.
    std::string token = RandomId(16);
    tx->DeleteTokensOf(a.UserId());
    tx->PutToken(Sha256Hex(token), a.UserId(), now + settings_.tokenTtlSeconds);
    tx->SaveAccount(a.Flush(), a.DirtyFlags());
    tx->Commit();

    rt::Json members = rt::Json::object();
    members["day_first"] = dayFirst ? "1" : "0";
    members["token"] = token;
    members["table_version"] = config_->Version();
    members["city_deny"] = "false";
    members["t"] = std::to_string(now);
    members["app_setting"] = config_->AppSetting();
    rt::LogInfo(rt::Cat("server: login of account ", a.UserId(), created ? " (new)" : ""));
    return Reply{200, Success(members, a, true)};
}

Reply Game::AuthenticatedCall(const calls::Call* call, const Params& p, int64_t now, int64_t& who) {
    bool table = call && call->answer == calls::Answer::Tables;
    Handler handler = nullptr;
    if (!table) {
        auto it = Handlers().find(call);
        if (it == Handlers().end()) return Refuse(kNotOffered, "该功能暂未开放", 404);
        handler = it->second;
    }
    const std::string& token = p.Get("token");
    if (token.empty() || token.size() > 64) Fail(kBadToken, "登录已失效，请重新进入游戏");
    std::string hash = Sha256Hex(token);

    // Lock order, as at login: the account first, then its token. The token
    // is only read before the account is locked, and read again after, so a
    // login that replaced it meanwhile (on any node) is seen.
    auto tx = store_.Begin();
    auto owner = tx->FindToken(hash, now);
    if (!owner) Fail(kBadToken, "登录已失效，请重新进入游戏");
    // Sliding expiry, written at most once an hour.
    const bool extend = owner->second - now < settings_.tokenTtlSeconds - 3600;
    if (table) {
        // Only the token is touched: one lock, no order to keep.
        if (extend) tx->ExtendToken(hash, now + settings_.tokenTtlSeconds);
        tx->Commit();
        return Reply{200, config_->TableAnswer()};
    }

    AccountRecord rec;
    if (!tx->LoadAccount(owner->first, rec)) Fail(kBadToken, "登录已失效，请重新进入游戏");
    auto still = tx->FindToken(hash, now);
    if (!still || still->first != owner->first) Fail(kBadToken, "登录已失效，请重新进入游戏");
    who = owner->first;
    if (rec.banned) Fail(kBanned, kBannedMessage);
    if (extend) tx->ExtendToken(hash, now + settings_.tokenTtlSeconds);
    Account a(std::move(rec));
    Ctx c{*config_, settings_, *tx, now, a, p};
    DailyReset(c);
    handler(c);
    if (a.Dirty(kUser)) RefreshOwnedKinds(c);
    tx->SaveAccount(a.Flush(), a.DirtyFlags());
    tx->Commit();

    return Reply{200, Success(c.answer, a, false)};
}

}  // namespace srv
