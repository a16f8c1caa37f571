#include "srv/Game.h"

#include "srv/GameRules.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace srv {

void rules::Add(CallTable& table, const calls::Call& call, Handler handler) {
    std::string name(call.name);
    if (call.answer != calls::Answer::Account) throw std::logic_error("the server answers " + name + " itself");
    if (!call.offered) throw std::logic_error(name + " is not offered");
    if (!table.emplace(&call, handler).second) throw std::logic_error(name + " has a handler already");
}

using namespace rules;

namespace {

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
    std::string out = "{\"code\":\"0\",\"message\":\"\"";
    for (auto it = members.begin(); it != members.end(); ++it) {
        out += ',';
        out += rt::Dump(rt::Json(it.key()));
        out += ':';
        out += rt::Dump(it.value());
    }
    for (size_t i = 0; i < kSectionCount; ++i) {
        if (!allSections && !a.Sent(static_cast<Sec>(i))) continue;
        out += ",\"";
        out += kSectionNames[i];
        out += "\":";
        out += a.Record().sections[i];
    }
    out += '}';
    return out;
}

// The one place where failures become answers. A rule refuses with Fail(): the
// transaction (dropped unfinished) keeps nothing and the player reads the
// refusal's text. Anything else thrown is our fault: logged with its call, and
// answered as busy without saying what went wrong.
template <class Call>
Reply Answered(const std::string& path, Call&& call) {
    try {
        return call();
    } catch (const Refusal& r) {
        return Refuse(r.code, r.message);
    } catch (const std::exception& e) {
        rt::LogError(rt::Cat("server: ", path, " failed: ", e.what()));
        return Refuse(kServerError, "服务器繁忙，请稍后再试", 500);
    }
}

}  // namespace

Reply Refuse(const std::string& code, const std::string& message, int status) {
    rt::Json out = rt::Json::object();
    out["code"] = code;
    out["message"] = message;
    return Reply{status, rt::Dump(out)};
}

// Logins per address in the last minute (only when a limit is set).
class LoginLimiter {
public:
    bool Allow(const std::string& ip, int64_t now, int perMinute) {
        if (perMinute <= 0) return true;
        std::lock_guard<std::mutex> lock(mutex_);
        auto& q = seen_[ip];
        while (!q.empty() && q.front() <= now - 60) q.pop_front();
        if (static_cast<int>(q.size()) >= perMinute) return false;
        q.push_back(now);
        if (seen_.size() > 100000) seen_.clear();
        return true;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<int64_t>> seen_;
};

Game::Game(std::shared_ptr<const GameConfig> config, const ServerSettings& settings, Store& store)
    : config_(std::move(config)), settings_(settings), store_(store), limiter_(std::make_unique<LoginLimiter>()) {}

Game::~Game() = default;

bool Game::Knows(const std::string& path) const { return calls::Find(path) != nullptr; }

Reply Game::Handle(const std::string& path, const Params& params, const std::string& remoteIp, int64_t now) {
    return Answered(path, [&] {
        const calls::Call* call = calls::Find(path);
        if (call && call->answer == calls::Answer::Login) return Login(params, remoteIp, now);
        if (call && !call->offered) return Refuse(kNotOffered, "该功能暂未开放");
        return AuthenticatedCall(call, params, now);
    });
}

Reply Game::Login(const Params& p, const std::string& remoteIp, int64_t now) {
    std::string code = Trim(p.Get("code"));
    if (code.empty() || code.size() > 128 || HasControlChars(code)) Fail(kMalformed, "登录参数错误");
    if (!limiter_->Allow(remoteIp, now, settings_.loginsPerMinutePerIp)) Fail(kLimit, "登录太频繁，请稍后再试");

    auto tx = store_.Begin();
    bool created = false;
    auto uid = tx->FindAccountByCode(code);
    if (!uid) {
        uid = tx->CreateAccount(code, now);
        created = true;
    }
    AccountRecord rec;
    if (!tx->LoadAccount(*uid, rec)) Fail(kServerError, "账号读取失败");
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

Reply Game::AuthenticatedCall(const calls::Call* call, const Params& p, int64_t now) {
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

    auto tx = store_.Begin();
    auto owner = tx->FindToken(hash, now);
    if (!owner) Fail(kBadToken, "登录已失效，请重新进入游戏");
    // Sliding expiry, written at most once an hour.
    if (owner->second - now < settings_.tokenTtlSeconds - 3600) tx->ExtendToken(hash, now + settings_.tokenTtlSeconds);
    if (table) {
        tx->Commit();
        return Reply{200, config_->TableAnswer()};
    }

    AccountRecord rec;
    if (!tx->LoadAccount(owner->first, rec)) Fail(kBadToken, "登录已失效，请重新进入游戏");
    Account a(std::move(rec));
    Ctx c{*config_, settings_, *tx, now, a, p};
    DailyReset(c);
    handler(c);
    if (a.Dirty(kUser)) RefreshOwnedKinds(c);
    tx->SaveAccount(a.Flush(), a.DirtyFlags());
    tx->Commit();

    return Reply{200, Success(c.answer, a, false)};
}

// ---- the platform service ------------------------------------------------

namespace {
// The service's bodies are not valid JSON (inner quotes unescaped), so values
// are picked out by name: the text between the quotes after `"name":`.
std::string LenientValue(std::string_view body, std::string_view name, size_t from = 0, size_t* end = nullptr) {
    std::string needle = "\"" + std::string(name) + "\"";
    size_t k = body.find(needle, from);
    if (k == std::string_view::npos) return "";
    size_t colon = body.find(':', k + needle.size());
    if (colon == std::string_view::npos) return "";
    size_t q1 = body.find('"', colon + 1);
    if (q1 == std::string_view::npos) return "";
    size_t q2 = body.find('"', q1 + 1);
    if (q2 == std::string_view::npos) return "";
    if (end) *end = q2 + 1;
    std::string v = Trim(body.substr(q1 + 1, q2 - q1 - 1));
    if (v.size() > 256) v.resize(256);
    if (!IsValidUtf8(v)) v.clear();
    return v;
}
}  // namespace

bool Game::IsSdkPath(const std::string& path) const {
    return path == "default/login/reqLogin" || path == "default/lobby/reqConfig" || path == "collect/pushEvents";
}

Reply Game::HandleSdk(const std::string& path, const std::string& body, int64_t now) {
    return Answered(path, [&]() -> Reply {
        if (path == "default/login/reqLogin") {
            std::string openid = LenientValue(body, "openid");
            if (openid.empty() || HasControlChars(openid)) return Refuse(kMalformed, "缺少openid");
            auto tx = store_.Begin();
            int64_t id = tx->SdkUserId(openid, now);
            tx->Commit();
            rt::Json out = rt::Json{{"code", "0"}, {"message", ""}, {"data", rt::Json{{"userId", std::to_string(id)}}}};
            return Reply{200, rt::Dump(out)};
        }
        if (path == "default/lobby/reqConfig") {
            rt::Json data = rt::Json::object();
            size_t open = body.find('['), close = body.find(']', open == std::string::npos ? 0 : open);
            if (open != std::string::npos && close != std::string::npos) {
                std::string_view names = std::string_view(body).substr(open + 1, close - open - 1);
                size_t start = 0;
                int count = 0;
                while (start <= names.size() && count < 32) {
                    size_t comma = names.find(',', start);
                    if (comma == std::string_view::npos) comma = names.size();
                    std::string name = Trim(names.substr(start, comma - start));
                    start = comma + 1;
                    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
                    if (name.empty() || !IsValidUtf8(name) || name.size() > 64) continue;
                    data[name] = config_->AppSettingText(name);
                    ++count;
                }
            }
            return Reply{200, rt::Dump(rt::Json{{"code", "0"}, {"message", ""}, {"data", data}})};
        }
        // collect/pushEvents
        std::string uuid = LenientValue(body, "uuid");
        auto tx = store_.Begin();
        size_t pos = 0;
        for (int n = 0; n < 100; ++n) {
            size_t end = 0;
            std::string eventId = LenientValue(body, "eventId", pos, &end);
            if (end == 0) break;
            pos = end;
            size_t detailEnd = 0, extraEnd = 0;
            std::string detail = LenientValue(body, "detail", pos, &detailEnd);
            std::string extra = LenientValue(body, "extraNum", pos, &extraEnd);
            pos = std::max({pos, detailEnd, extraEnd});
            tx->AddSdkEvent(uuid, eventId, detail, extra, now);
        }
        tx->Commit();
        return Reply{200, "{\"code\":\"0\"}"};
    });
}

}  // namespace srv
