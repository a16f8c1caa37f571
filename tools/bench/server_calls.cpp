// Per-call cost of the backend without HTTP: the rules, the JSON and one
// SQLite transaction per call (WAL, synchronous=normal).

#include "platform/core/Log.h"
#include "srv/Game.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace {

// Times single backend calls made directly on the game object, with no network in between. The
// first benchmark to run builds one shared fixture, which loads the config, opens a SQLite store
// in a temporary directory and logs in 1000 accounts, keeping their tokens. Each benchmark then
// sends one fixed request through Handle in its loop, moving to the next account on every call.
// Set-up happens before the loop starts, so it is not timed.
struct Fixture {
    Fixture() {
        rt::SetLogToStderr(false);
        rt::SetLogLevel(rt::LogLevel::Warn);
        // The process id keeps two bench processes running at once out of each other's database.
        dir = std::filesystem::temp_directory_path() / ("arena-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::string error;
        config = srv::GameConfig::Load(ARENA_BENCH_CONFIG_DIR, &error);
        if (!config) throw std::runtime_error(error);
        store = srv::OpenSqliteStore({(dir / "bench.db").string(), "normal"});
        game = std::make_unique<srv::Game>(config, settings, *store);
        for (int i = 0; i < 1000; ++i) {
            srv::Params p;
            p.Add("code", "bench_" + std::to_string(i));
            auto r = game->Handle("user/login", p, "127.0.0.1", Now());
            tokens.push_back(rt::MemberText(*rt::ParseJsonObject(r.body), "token"));
        }
    }
    ~Fixture() {
        // The game was built on *store, so it goes first; the store is then released before its
        // directory is deleted.
        game.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    static int64_t Now() {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    std::filesystem::path dir;
    srv::ServerSettings settings;
    std::shared_ptr<const srv::GameConfig> config;
    std::unique_ptr<srv::Store> store;
    std::unique_ptr<srv::Game> game;
    std::vector<std::string> tokens;
};

Fixture& Shared() {
    // Built on the first call and destroyed at normal exit, so accounts and stored state carry
    // over from one benchmark to the next.
    static Fixture f;
    return f;
}

void Run(benchmark::State& state, const char* path, std::vector<std::pair<std::string, std::string>> extra) {
    Fixture& f = Shared();
    size_t i = 0;
    for (auto _ : state) {
        srv::Params p;
        // With 1000 tokens, call 0 and call 1000 use the same account.
        p.Add("token", f.tokens[i++ % f.tokens.size()]);
        p.Add("t", "1700000000");
        for (const auto& [k, v] : extra) p.Add(k, v);
        auto r = f.game->Handle(path, p, "127.0.0.1", Fixture::Now());
        benchmark::DoNotOptimize(r.body.data());
    }
}

void BM_GameStart(benchmark::State& s) { Run(s, "game/start", {{"stage", "0"}}); }
void BM_ThemeEquip(benchmark::State& s) { Run(s, "theme/equip", {{"id", "1"}}); }
void BM_FissionVdRefused(benchmark::State& s) { Run(s, "fission/vd", {{"reward_item", "1000"}, {"reward_num", "1"}, {"channel", ""}}); }

}  // namespace

BENCHMARK(BM_GameStart);
BENCHMARK(BM_ThemeEquip);
BENCHMARK(BM_FissionVdRefused);
BENCHMARK_MAIN();
