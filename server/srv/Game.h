#pragma once
// Every call's rules. The HTTP layer decodes the request and hands the
// parameters here; each call runs in one storage transaction and either
// commits completely or changes nothing.
//
// Game.cpp holds the dispatch, the login and the platform service's calls,
// and the one place where refusals and errors become answers; the shared
// rules and the call handlers by family live in the files listed in
// GameRules.h (internal to the server).

#include "schema/BackendCalls.h"
#include "srv/Codec.h"
#include "srv/GameConfig.h"
#include "srv/Server.h"
#include "srv/Store.h"

#include <memory>
#include <string>

namespace srv {

struct Reply {
    int status = 200;
    std::string body;  // always a JSON object
};

// A refusal with a player-readable text.
Reply Refuse(const std::string& code, const std::string& message, int status = 200);

class LoginLimiter;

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
    Reply HandleSdk(const std::string& path, const std::string& body, int64_t now);

    const GameConfig& Config() const { return *config_; }

private:
    Reply Login(const Params& p, const std::string& remoteIp, int64_t now);
    Reply AuthenticatedCall(const calls::Call* call, const Params& p, int64_t now);

    std::shared_ptr<const GameConfig> config_;
    ServerSettings settings_;
    Store& store_;
    std::unique_ptr<LoginLimiter> limiter_;
};

}  // namespace srv
