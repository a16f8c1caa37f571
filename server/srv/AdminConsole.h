#pragma once
// The operators' console on its own listener (--admin-listen): the page
// under /admin/, its JSON API under /admin/api/.
//
// Who may ask: a script sends an admin key ("Authorization: Bearer KEY");
// the page logs in once with a key (POST /admin/api/login) and then carries
// a session cookie (HttpOnly, SameSite=Strict, ending after 15 idle minutes
// or 8 hours) and, on every action, the session's CSRF token in the
// "X-CSRF-Token" header. Any /admin/api/ request without a valid key or
// session is answered 401 and does nothing; an action from a session
// without its token 403. Logins, and bearer keys not accepted before, count
// against a per-address allowance (10 a minute), past which the address
// gets 429.
// Neither keys nor session ids are logged or put in a page.

#include "srv/AdminActions.h"
#include "srv/AdminKeys.h"
#include "srv/AdminSessions.h"
#include "srv/HttpFront.h"

#include <memory>
#include <optional>
#include <string>

namespace srv {

class Metrics;
class RateLimiter;

class AdminConsole {
public:
    AdminConsole(const GameConfig& cfg, const ServerSettings& set, Store& store, const Metrics& metrics,
                 const CallHistory* history, std::vector<AdminKey> keys);
    ~AdminConsole();

    HttpAnswer Handle(const HttpRequest& req, int64_t now);

    static constexpr int kKeyTriesPerMinute = 10;

private:
    struct Caller {
        std::string name;
        bool session = false;
        std::string csrf;
    };
    HttpAnswer Api(const HttpRequest& req, const std::string& path, int64_t now);
    HttpAnswer Login(const HttpRequest& req, int64_t now);
    // The caller, or an answer refusing the request.
    std::optional<Caller> Authenticate(const HttpRequest& req, int64_t now, HttpAnswer& refusal);

    const ServerSettings& set_;
    const Metrics& metrics_;
    AdminDesk desk_;
    AdminKeys keys_;
    AdminSessions sessions_;
    std::unique_ptr<RateLimiter> tries_;
};

}  // namespace srv
