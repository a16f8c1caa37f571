// arena-server: the bundled backend as a standalone service.

#include "platform/core/Log.h"
#include "srv/Server.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
    srv::ServerSettings settings;
    settings.host = "0.0.0.0";
    settings.port = 8080;
    settings.loginsPerMinutePerIp = 120;
    settings.accessLog = true;
#ifdef ARENA_SERVER_DEFAULT_CONFIG_DIR
    settings.configDir = ARENA_SERVER_DEFAULT_CONFIG_DIR;
#endif
    // --check is an action, not a setting.
    bool check = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string(argv[i]) == "--check") {
            check = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    std::string error;
    bool help = false;
    if (!srv::LoadSettings(argc, argv, settings, &error, &help)) {
        std::cerr << "arena-server: " << error << "\n" << srv::SettingsUsage();
        return 2;
    }
    if (help) {
        std::cout << srv::SettingsUsage();
        return 0;
    }
    if (check) {
        std::string report;
        bool ok = srv::Server::Check(settings, &report);
        (ok ? std::cout : std::cerr) << report << (ok ? "arena-server: settings ok\n" : "\narena-server: check failed\n");
        return ok ? 0 : 1;
    }
    if (settings.tlsCert.empty() && settings.host != "127.0.0.1" && settings.host != "localhost" && settings.host != "::1")
        rt::LogWarn("server: serving plain HTTP off the loopback address; login tokens travel in the clear (use --tls-cert/--tls-key)");
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    srv::Server server;
    int port = server.Start(settings, &error);
    if (port < 0) {
        std::cerr << "arena-server: " << error << "\n";
        return 1;
    }
    std::printf("arena-server listening on %s:%d\n", settings.host.c_str(), port);
    std::fflush(stdout);
    while (!gStop) pause();
    rt::LogInfo("server: stopping; finishing the calls in flight");
    server.Stop();
    return 0;
}
