/*
 * Answers HTTP requests for the operators' console: built-in page files, and a JSON API on top of
 * AdminDesk. Handle picks the branch by path, turns exceptions from the API into error answers and
 * puts the same protective headers on every result. In Api, login comes first because it creates
 * the session; all other requests pass Authenticate, then GET requests go to the reads and POST
 * requests to the actions. Key guesses at the login and in bearer headers draw on one shared
 * allowance per address, and the sessions live in this object.
 */
#include "srv/AdminConsole.h"

#include "platform/core/Log.h"
#include "srv/AdminAssets.h"
#include "srv/Codec.h"
#include "srv/GameRules.h"
#include "srv/RateLimiter.h"

#include <algorithm>

namespace srv {

namespace {

constexpr const char* kCookie = "arena_admin";
// 900 seconds without use end a session; the login answer also tells the page this number.
constexpr int64_t kIdleSeconds = 15 * 60;
// 28800 seconds, used both as the session's longest life and as the cookie's Max-Age, so browser
// and server agree on the end.
constexpr int64_t kLifeSeconds = 8 * 3600;
// The error text in Api spells this number out; change both together.
constexpr int64_t kMaxAmount = 1000000000;

HttpAnswer Json(int status, const rt::Json& body) { return HttpAnswer{status, rt::Dump(body)}; }
HttpAnswer Error(int status, const std::string& message) { return Json(status, rt::Json{{"error", message}}); }

// Every console answer: no caching, no framing, no guessing of types, and
// only the console's own scripts and styles.
void Harden(HttpAnswer& a) {
    a.headers.emplace_back("Cache-Control", "no-store");
    a.headers.emplace_back("X-Content-Type-Options", "nosniff");
    a.headers.emplace_back("X-Frame-Options", "DENY");
    a.headers.emplace_back("Referrer-Policy", "no-referrer");
    // Neither scripts nor styles allow inline code, so the page must load its own from separate
    // files or the browser will block them.
    a.headers.emplace_back("Content-Security-Policy",
                           "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                           "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'self'");
}

// Splits the header at semicolons and returns the first match, or empty text when there is none:
// "a=1; arena_admin=xyz" gives "xyz".
std::string CookieValue(const std::string& header, const std::string& name) {
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string part = Trim(std::string_view(header).substr(at, end - at));
        // The equals sign must follow the name directly, so a cookie called arena_admin2 is not
        // taken for this one.
        if (part.size() > name.size() && part.compare(0, name.size(), name) == 0 && part[name.size()] == '=')
            return part.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

// A whole number in a JSON member, sent as a number or as digits.
std::optional<int64_t> WholeNumber(const rt::Json& body, const char* key) {
    if (!body.contains(key)) return std::nullopt;
    const rt::Json& v = body[key];
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_string()) return ParseInt(v.get<std::string>());
    // Fractions count as absent too, even 5.0, because JSON reads that as a floating-point number.
    return std::nullopt;
}

}  // namespace

// The configuration, settings, store and metrics are kept by reference, here or in the desk, so
// they must outlive the console.
AdminConsole::AdminConsole(const GameConfig& cfg, const ServerSettings& set, Store& store, const Metrics& metrics,
                           const CallHistory* history, std::vector<AdminKey> keys)
    : set_(set),
      metrics_(metrics),
      desk_(cfg, set, store, history),
      keys_(std::move(keys)),
      sessions_(kIdleSeconds, kLifeSeconds),
      tries_(std::make_unique<RateLimiter>(kKeyTriesPerMinute, 60)) {}

// Defined here, where RateLimiter is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
AdminConsole::~AdminConsole() = default;

HttpAnswer AdminConsole::Handle(const HttpRequest& req, int64_t now) {
    size_t q = req.target.find('?');
    std::string path = CollapseSlashes(q == std::string::npos ? req.target : req.target.substr(0, q));
    HttpAnswer answer;
    // Tested before the page branch, whose "/admin/" prefix would match API paths as well. The 11
    // below is the length of this prefix: "/admin/api/player" becomes "player".
    if (path.rfind("/admin/api/", 0) == 0) {
        try {
            answer = Api(req, path.substr(11), now);
        } catch (const AdminError& e) {
            // AdminError does not derive from std::exception, so the handler below would not catch
            // it.
            answer = Error(e.status, e.message);
        } catch (const std::exception& e) {
            // The details go to the log only; the caller gets a general message.
            rt::LogError(rt::Cat("admin: ", path, " failed: ", e.what()));
            answer = Error(500, "the server failed on this request (see its log)");
        }
    } else if (req.method == "GET" && (path == "/admin" || path.rfind("/admin/", 0) == 0)) {
        // Both forms of the bare address show the index; otherwise the 7 characters of "/admin/"
        // are cut, so "/admin/app.js" asks for "app.js".
        std::string name = path == "/admin" || path == "/admin/" ? "index.html" : path.substr(7);
        const AdminAsset* asset = FindAdminAsset(name);
        answer = asset ? HttpAnswer{200, std::string(asset->body), std::string(asset->contentType)} : Error(404, "no such page");
    } else {
        answer = Error(404, "the console lives under /admin/");
    }
    Harden(answer);
    return answer;
}

std::optional<AdminConsole::Caller> AdminConsole::Authenticate(const HttpRequest& req, int64_t now, HttpAnswer& refusal) {
    const std::string& auth = req.Header("Authorization");
    // A bearer header settles the matter by itself: a wrong key is refused even if the request
    // also has a good session cookie. These callers need no CSRF token, since a browser does not
    // add this header to a forged request on its own.
    if (auth.rfind("Bearer ", 0) == 0) {
        std::string key = auth.substr(7);
        // Asked first so that a script using an accepted key does not use up its address's tries
        // with every request.
        if (auto name = keys_.Remembered(key)) return Caller{*name, false, ""};
        // Each key not seen before costs the address one try (and the server
        // a stretch of every hash): wrong guesses are bounded.
        if (!tries_->Allow(req.remoteAddress, now)) {
            refusal = Error(429, "too many key tries from this address; wait a minute");
            return std::nullopt;
        }
        if (auto name = keys_.Match(key)) return Caller{*name, false, ""};
        rt::LogWarn(rt::Cat("admin: wrong key from ", req.remoteAddress));
        refusal = Error(401, "wrong admin key");
        return std::nullopt;
    }
    std::string sid = CookieValue(req.Header("Cookie"), kCookie);
    if (auto s = sid.empty() ? std::nullopt : sessions_.Find(sid, now)) {
        // Reads need the session; actions also its token.
        if (req.method != "GET" && !ConstantTimeEquals(req.Header("X-CSRF-Token"), s->csrf)) {
            refusal = Error(403, "the action lacks this session's CSRF token; reload the page");
            return std::nullopt;
        }
        return Caller{s->operatorName, true, s->csrf};
    }
    refusal = Error(401, sid.empty() ? "log in with an admin key" : "the session has ended; log in again");
    return std::nullopt;
}

HttpAnswer AdminConsole::Login(const HttpRequest& req, int64_t now) {
    auto body = rt::ParseJsonObject(req.body);
    // An unreadable body becomes an empty key and goes the same way as a wrong one, costing a try.
    std::string key = body ? rt::MemberText(*body, "key") : "";
    // Spent before the key is compared, so a correct login costs a try too and an address over its
    // allowance learns nothing about its key.
    if (!tries_->Allow(req.remoteAddress, now)) return Error(429, "too many login tries from this address; wait a minute");
    auto name = keys_.Match(key);
    if (!name) {
        rt::LogWarn(rt::Cat("admin: failed console login from ", req.remoteAddress));
        return Error(401, "wrong admin key");
    }
    std::string csrf;
    std::string sid = sessions_.Open(*name, now, &csrf);
    rt::LogInfo(rt::Cat("admin: ", *name, " logged in to the console from ", req.remoteAddress));
    // The CSRF token is in the body because the page's script must send it back; the session id
    // goes only into the HttpOnly cookie, which scripts cannot read.
    HttpAnswer a = Json(200, rt::Json{{"operator", *name}, {"csrf", csrf}, {"expires_in", kIdleSeconds}});
    // Secure is added only when a TLS certificate is set: over plain HTTP a browser would
    // generally not keep or return such a cookie, and the login would not last.
    a.headers.emplace_back("Set-Cookie", rt::Cat(kCookie, "=", sid, "; Path=/admin/; HttpOnly; SameSite=Strict; Max-Age=",
                                                 kLifeSeconds, set_.tlsCert.empty() ? "" : "; Secure"));
    return a;
}

HttpAnswer AdminConsole::Api(const HttpRequest& req, const std::string& path, int64_t now) {
    if (path == "login") return req.method == "POST" ? Login(req, now) : Error(405, "POST the key");
    HttpAnswer refusal;
    auto caller = Authenticate(req, now, refusal);
    if (!caller) return refusal;

    if (req.method == "GET") {
        size_t q = req.target.find('?');
        DecodeResult d = DecodeParams(q == std::string::npos ? "" : req.target.substr(q + 1), false, 8);
        if (!d.params) throw AdminError{400, "malformed query: " + d.error};
        const Params& p = *d.params;
        auto id = [&](bool required) {
            auto n = ParseInt(p.Get("id"));
            // An id that is present but unreadable is refused even where it is optional; only a
            // missing one becomes 0. For the audit list, "id=abc" is a 400 and no id means 0.
            if (!n && (required || p.Has("id"))) throw AdminError{400, "id is a player's user id"};
            return n.value_or(0);
        };
        // Lets a reloaded page get its CSRF token again without a new login.
        if (path == "session") return Json(200, rt::Json{{"operator", caller->name}, {"csrf", caller->csrf}});
        if (path == "players") return Json(200, desk_.Search(p.Get("q")));
        if (path == "player") return Json(200, desk_.Player(id(true), now));
        if (path == "audit") return Json(200, desk_.Audit(id(false), ParseInt(p.Get("before")).value_or(0)));
        if (path == "economy") return Json(200, desk_.Economy(metrics_, now));
        return Error(404, "no such read: " + path.substr(0, 32));
    }
    if (req.method != "POST") return Error(405, "reads are GET, actions POST");
    // Handled before the body is read, because logging out needs neither a player nor a reason.
    if (path == "logout") {
        sessions_.Close(CookieValue(req.Header("Cookie"), kCookie));
        HttpAnswer a = Json(200, rt::Json{{"ok", true}});
        // Name and Path must equal those set at login, or the browser would keep the old cookie;
        // Max-Age=0 makes it drop it.
        a.headers.emplace_back("Set-Cookie", rt::Cat(kCookie, "=; Path=/admin/; HttpOnly; SameSite=Strict; Max-Age=0"));
        return a;
    }

    auto body = rt::ParseJsonObject(req.body);
    if (!body) throw AdminError{400, "an action's body is a JSON object"};
    AdminAction a;
    // Taken from the authenticated caller and not from the body, so the audit row names whoever's
    // key or session was used.
    a.operatorName = caller->name;
    a.now = now;
    auto id = WholeNumber(*body, "id");
    if (!id || *id <= 0) throw AdminError{400, "id is a player's user id"};
    a.userId = *id;
    a.reason = Trim(rt::MemberText(*body, "reason"));
    // Checked after trimming, so a reason of blanks is refused; the 500 counts code points, not
    // bytes.
    if (a.reason.empty() || CodePointCount(a.reason) > 500 || rules::HasControlChars(a.reason) || !IsValidUtf8(a.reason))
        throw AdminError{400, "every action needs a reason (up to 500 characters)"};
    // A function, so that only grant and deduct demand an amount; a ban without one goes through.
    auto amount = [&] {
        auto n = WholeNumber(*body, "amount");
        if (!n || *n < 1 || *n > kMaxAmount) throw AdminError{400, "amount is a whole number from 1 to 1000000000"};
        return *n;
    };
    std::string item = rt::MemberText(*body, "item");
    if (path == "grant") return Json(200, desk_.Grant(a, item, amount()));
    if (path == "deduct") return Json(200, desk_.Deduct(a, item, amount()));
    if (path == "reset-box") {
        auto slot = WholeNumber(*body, "slot");
        if (!slot) throw AdminError{400, "slot is 0..3"};
        // Clamped before narrowing to int: 4294967296 would otherwise typically turn into slot 0
        // and empty a real box. It becomes 4 instead, and -7 becomes -1, both of which ResetBox
        // refuses.
        return Json(200, desk_.ResetBox(a, static_cast<int>(std::clamp<int64_t>(*slot, -1, 4))));
    }
    if (path == "revoke-tokens") return Json(200, desk_.RevokeTokens(a));
    if (path == "ban") return Json(200, desk_.SetBan(a, true));
    if (path == "unban") return Json(200, desk_.SetBan(a, false));
    return Error(404, "no such action: " + path.substr(0, 32));
}

}  // namespace srv
