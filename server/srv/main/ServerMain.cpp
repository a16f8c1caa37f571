// arena-server: the bundled backend as a standalone service.

#include "platform/core/Log.h"
#include "srv/Server.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#include <unistd.h>

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
    srv::ServerSettings settings;
    settings.host = "0.0.0.0";
    settings.port = 8080;
    // A connection keeps its worker while it is kept alive, so a shared
    // server wants many more workers than the embedded one.
    settings.threads = 64;
    settings.loginsPerMinutePerIp = 120;
#ifdef ARENA_SERVER_DEFAULT_CONFIG_DIR
    settings.configDir = ARENA_SERVER_DEFAULT_CONFIG_DIR;
#endif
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
    server.Stop();
    return 0;
}
