// arena-server: the bundled backend as a standalone service.

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "srv/AdminKeys.h"
#include "srv/Server.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <pthread.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// The accounts live in the user's data home, never in whatever folder the
// server happens to be started from.
std::string DefaultDatabase() {
    std::string home = rt::Paths::DataHome();
    return rt::Paths::Join(home.empty() ? "arena-server-data" : rt::Paths::Join(home, "arena-server"), "server.db");
}
}  // namespace

int main(int argc, char** argv) {
    // SQLite's allocation counters take a process-wide lock on every
    // allocation; nothing here reads them. Only possible before SQLite's
    // first use, so here, while the process has one thread.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    srv::ServerSettings settings;
    // Loopback unless told otherwise: serving the world is a decision.
    settings.host = "127.0.0.1";
    settings.port = 8080;
    const std::string defaultDb = DefaultDatabase();
    settings.dbPath = defaultDb;
    settings.loginsPerMinutePerIp = 120;
    // Every unknown login code makes an account: a served node bounds that too.
    settings.accountsPerHourPerIp = 60;
    settings.accessLog = true;
#ifdef ARENA_SERVER_DEFAULT_CONFIG_DIR
    settings.configDir = ARENA_SERVER_DEFAULT_CONFIG_DIR;
#endif
    // Makes the stored form of an admin key: the key comes on standard input,
    // so it stays out of the shell's history and the process list.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--hash-admin-key") {
            std::string key;
            std::getline(std::cin, key);
            while (!key.empty() && (key.back() == '\r' || key.back() == ' ')) key.pop_back();
            if (key.size() < 16) {
                std::cerr << "arena-server: an admin key has at least 16 characters\n";
                return 2;
            }
            std::cout << srv::HashAdminKey(key) << "\n";
            return 0;
        }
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
    if (settings.dbPath == defaultDb) {
        std::string folder = defaultDb.substr(0, defaultDb.rfind('/'));
        if (!rt::Paths::EnsureDir(folder)) {
            std::cerr << "arena-server: cannot create the data folder " << folder << "; give --db PATH\n";
            return 1;
        }
    }
    if (check) {
        std::string report;
        bool ok = srv::Server::Check(settings, &report);
        (ok ? std::cout : std::cerr) << report << (ok ? "arena-server: settings ok\n" : "\narena-server: check failed\n");
        return ok ? 0 : 1;
    }
    // Every connection is a descriptor; a shared server holds thousands.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // The stop signals are blocked before any thread starts, so every thread
    // inherits the mask and main alone takes them, in sigwait below. (With a
    // handler and pause(), a signal delivered to a worker thread left main
    // asleep and the server running.)
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    srv::Server server;
    int port = server.Start(settings, &error);
    if (port < 0) {
        std::cerr << "arena-server: " << error << "\n";
        return 1;
    }
    std::printf("arena-server listening on %s:%d\n", settings.host.c_str(), port);
    std::fflush(stdout);
    int received = 0;
    while (sigwait(&stopSignals, &received) != 0) {
    }
    rt::LogInfo("server: stopping; finishing the calls in flight");
    server.Stop();
    return 0;
}
