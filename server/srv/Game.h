#pragma once
// Every call's rules. The HTTP layer decodes the request and hands the
// parameters here; each call runs in one storage transaction and either
// commits completely or changes nothing.
//
// Game.cpp holds the dispatch, the login, and the one place where refusals
// and errors become answers (a call that lost a race with another one runs
// again there); SdkCalls.cpp the platform service's calls and the bounds of
// its anonymous event intake; the shared rules and the call handlers by
// family live in the files listed in GameRules.h (internal to the server).

#include "schema/BackendCalls.h"
#include "srv/Codec.h"
#include "srv/GameConfig.h"
#include "srv/Server.h"
#include "srv/Store.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace srv {

// The answer code and text when the database refuses writes (disk full,
// read-only): HTTP 503, distinct from the "busy" 50000 of a fault.
inline constexpr const char* kWriteFailedCode = "50001";
inline constexpr const char* kWriteFailedMessage = "服务器暂时无法保存数据，请稍后再试";

struct Reply {
    int status = 200;
    std::string body;  // always a JSON object
};

// A refusal with a player-readable text.
Reply Refuse(const std::string& code, const std::string& message, int status = 200);

class RateLimiter;
class CallHistory;

class Game {
public:
    Game(std::shared_ptr<const GameConfig> config, const ServerSettings& settings, Store& store);
    ~Game();

    // Paths are collapsed and stripped of the base path ("user/login"); the
    // server knows the paths of the list of calls (schema/BackendCalls.h).
    bool Knows(const std::string& path) const;
    Reply Handle(const std::string& path, const Params& params, const std::string& remoteIp, int64_t now);
    // The platform service's endpoints (their bodies are lenient text).
    bool IsSdkPath(const std::string& path) const;
    Reply HandleSdk(const std::string& path, const std::string& body, const std::string& remoteIp, int64_t now);

    const GameConfig& Config() const { return *config_; }
    // Where each account's calls are noted (the operators' console), or none.
    void KeepHistory(CallHistory* history) { history_ = history; }

private:
    // Runs one call and turns what it throws into the answer.
    static Reply Guarded(const std::string& path, const std::function<Reply()>& call);
    // Both set `who` to the account once it is known.
    Reply Login(const Params& p, const std::string& remoteIp, int64_t now, int64_t& who);
    Reply AuthenticatedCall(const calls::Call* call, const Params& p, int64_t now, int64_t& who);
    Reply PushEvents(const std::string& body, const std::string& remoteIp, int64_t now);
    void PruneEvents(int64_t now);

    std::shared_ptr<const GameConfig> config_;
    ServerSettings settings_;
    Store& store_;
    std::unique_ptr<RateLimiter> logins_, accounts_;  // per address
    std::unique_ptr<RateLimiter> eventsByIp_, eventsByDevice_;
    std::atomic<int64_t> nextPruneAt_{0};
    CallHistory* history_ = nullptr;
};

}  // namespace srv
