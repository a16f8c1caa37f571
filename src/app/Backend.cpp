/*
 * Loads and checks the network settings, configures the shared HTTP client and, when no server
 * address is given, runs a server inside this process on loopback. The resulting settings are
 * published through NetSettings::Current() only after every step has succeeded.
 */
#include "app/Backend.h"

#include "net/NetSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/http/HttpClient.h"

#ifdef ARENA_HAS_EMBEDDED_SERVER
#include "srv/Server.h"
#else
namespace srv {
// An empty but complete type, so server_ can still be destroyed in builds without the embedded
// server.
class Server {};
}  // namespace srv
#endif

Backend::Backend() = default;
Backend::~Backend() { Stop(); }

bool Backend::Start(const std::vector<std::pair<std::string, std::string>>& flags, bool countedRun,
                    std::string& error) {
    NetSettings settings;
    if (!settings.LoadFile(rt::Paths::Join(rt::Paths::Data(), NetSettings::kFileName), error)) return false;
    // Applied after the file so a flag can override it; validation then judges the combined
    // result.
    for (const auto& [flag, value] : flags) {
        if (!settings.ApplyFlag(flag, value, error)) return false;
    }
    if (!settings.Validate(error)) return false;

    rt::HttpSettings http;
    http.caFile = settings.caFile;
    rt::HttpClient::Default().Configure(http);
    // About one frame of 60: the loop then spends network time in frames.
    rt::HttpClient::Default().SetFrameWaitMs(countedRun ? 17 : 0);

    if (settings.serverUrl.empty()) {
#ifdef ARENA_HAS_EMBEDDED_SERVER
        srv::ServerSettings s;
        s.host = "127.0.0.1";
        s.port = 0;
        s.dbPath = rt::Paths::Join(rt::Paths::Data(), "server.db");
        s.configDir = rt::Paths::Join(rt::Paths::Content(), "config");
        s.accessKey = settings.accessKey;
        s.threads = 2;
        s.ioThreads = 1;  // one client: one I/O thread is plenty
        auto server = std::make_unique<srv::Server>();
        std::string why;
        int port = server->Start(s, &why);
        if (port <= 0) {
            error = "the bundled backend did not start: " + why;
            return false;
        }
        server_ = std::move(server);
        settings.serverUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
        rt::LogInfo(rt::Cat("内置后台已启动-->>>", settings.serverUrl));
#else
        error = "this build has no bundled backend; give one with --server URL";
        return false;
#endif
    } else {
        rt::LogInfo(rt::Cat("后台地址-->>>", settings.serverUrl));
    }
    NetSettings::Current() = settings;
    return true;
}

void Backend::Stop() {
    // Client connections close first, while the embedded server still exists. Without one, reset()
    // does nothing, so the destructor may follow an explicit Stop().
    rt::HttpClient::Default().CloseConnections();
    server_.reset();
}
