// The backend client: building an encoded query, and one queued call end to
// end (queue -> HTTP over loopback -> the bundled backend -> merge -> callback)
// driven by the frame loop, as the lobby issues it.

#include "app/Boot.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/http/HttpClient.h"
#include "srv/Server.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Times BuildQuery alone: the call and its nine parameters are put together once, before the loop,
// and nothing is sent.
void BM_BuildEncodedQuery(benchmark::State& state) {
    rt::SetLogToStderr(false);
    rt::Engine engine;
    rt::KeyValueStore::SetDefault(std::make_unique<rt::KeyValueStore>(":memory:"));
    CreateManagers(ManagerSet::Network);
    NetManager* n = NetManager::Instance();
    QueuedCall p;
    p.call = &calls::GameEnd;
    p.params = {{"t", "1700000000"}, {"play_id", "abcdefghijklmnopqrstuv"}, {"win", "1"}, {"stage", "0"}, {"kill", "4"},
                {"item", "2"},       {"exp", "37.5"},                      {"reward_entities", "13001:1"}, {"drop_ids", "g1"}};
    for (auto _ : state) benchmark::DoNotOptimize(n->BuildQuery(p, "q8Zr0123456789abcdefgh"));
    rt::KeyValueStore::SetDefault(nullptr);
}
BENCHMARK(BM_BuildEncodedQuery);

// The benchmark library may call this function several times while it settles on an iteration
// count, so every call sets up its own directory, server and login and takes them down again.
void BM_QueuedCallRoundTrip(benchmark::State& state) {
    rt::SetLogToStderr(false);
    std::string dir = (std::filesystem::temp_directory_path() / "arena-bench-net-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, which is why dir is a mutable string; the paths
    // below must be built after this.
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temp dir");
        return;
    }
    srv::ServerSettings s;
    s.dbPath = dir + "/server.db";
    s.configDir = rt::Paths::Join(rt::Paths::Content(), "config");
    s.threads = 2;
    srv::Server server;
    std::string error;
    int port = server.Start(s, &error);
    if (port <= 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The port is known only once Start has returned, and the address must be set before the login
    // below uses it.
    NetSettings::Current().serverUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    rt::KeyValueStore::SetDefault(std::make_unique<rt::KeyValueStore>(":memory:"));
    rt::HttpClient::Default().SetFrameWaitMs(1);
    {
        // The inner block destroys the engine and the log capture before the store is cleared and
        // the server stops.
        rt::Engine engine;
        NetAccount::CurAccount().ResetForTests();
        CreateManagers(ManagerSet::Network);
        NetManager* n = NetManager::Instance();
        bool loggedIn = false;
        // Must exist before LoadNimb, since the end of the login is recognised only by its log
        // line.
        rt::LogCapture log;
        n->LoadNimb("");
        // Gives up after 5000 steps, about 83 simulated seconds, and stops at the first step that
        // finds the line.
        for (int i = 0; i < 5000 && !log.Contains("SDK--->>登陆完成"); ++i) engine.Step(1.0f / 60.0f);
        loggedIn = log.Contains("SDK--->>登陆完成");
        // No return here: the function runs on so that the cleanup after the loop still happens.
        if (!loggedIn) state.SkipWithError("login did not finish");
        long long frames = 0;
        for (auto _ : state) {
            if (!loggedIn) break;
            bool done = false;
            n->Send<calls::ThemeEquip>([&](const CallResult&) { done = true; }, 1);
            // The callback writes to done by reference, so the iteration may not end before it has
            // run.
            while (!done) {
                engine.Step(1.0f / 60.0f);
                ++frames;
            }
        }
        // For example, 300 frames over 100 calls give 3; the max keeps the divisor at 1 when no
        // iteration ran.
        state.counters["frames/call"] = benchmark::Counter(static_cast<double>(frames) / std::max<long long>(1, state.iterations()));
        rt::HttpClient::Default().CloseConnections();
    }
    NetAccount::CurAccount().ResetForTests();
    rt::KeyValueStore::SetDefault(nullptr);
    server.Stop();
    // Comes after Stop because the server's database lies in this directory.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_QueuedCallRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
