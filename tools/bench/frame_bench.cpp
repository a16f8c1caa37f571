// Timer manager pass and event bus dispatch.
//
// The timer pass must not allocate: a counting operator new reports the
// allocations made inside the measured loop as a counter ("allocs/pass").

#include "app/Boot.h"
#include "frame/DisplayEvents.h"
#include "frame/EventManager.h"
#include "frame/Tick.h"
#include "frame/TickManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

#include "support/CountingAllocator.h"

namespace {

// One measured iteration is one PassAt over 1000 started timers. The callbacks hold sink by
// reference, so the added-up total must stay alive for as long as a pass can fire them.
void BM_TickManagerPass1000(benchmark::State& state) {
    rt::SetLogToStderr(false);
    rt::Engine engine;
    CreateManagers(ManagerSet::Battle);
    TickManager* m = TickManager::Instance();
    long long sink = 0;
    std::vector<std::shared_ptr<Tick>> ticks;
    for (int i = 0; i < 1000; ++i) {
        auto t = Tick::New();
        t->setCallBack([&sink] { ++sink; });
        t->start();
        ticks.push_back(t);
    }
    // This first pass at time 0 runs before the allocation count is read, so whatever it allocates
    // stays out of allocs/pass.
    double now = 0.0;
    m->PassAt(now);
    long long before = bench_support::Allocations();
    long long passes = 0;
    for (auto _ : state) {
        // Time is simulated and handed to PassAt, so timer progress doesn't depend on the
        // machine's speed: 60 passes move now on by about one second.
        now += 1.0 / 60.0;  // a 16 ms frame: most timers carry, some fire
        m->PassAt(now);
        ++passes;
    }
    // Taken before the counters are filled in, because inserting into their map can itself
    // allocate.
    long long allocs = bench_support::Allocations() - before;
    benchmark::DoNotOptimize(sink);
    state.counters["allocs/pass"] = passes ? static_cast<double>(allocs) / static_cast<double>(passes) : 0.0;
    state.counters["timers"] = static_cast<double>(m->m_TickList.size());
}
BENCHMARK(BM_TickManagerPass1000);

struct Sink : rt::Object {
    long long n = 0;
    void OnFlow(EventArg) { ++n; }
};

void BM_GameRunTo100Listeners(benchmark::State& state) {
    EventManager::ResetForTests();
    // Sized once up front: the delegates hold the address of each element, which a growing vector
    // would move.
    std::vector<Sink> sinks(100);
    for (auto& s : sinks) EventManager::GameOn(GameStatType::RunGame, EventDele::Of<&Sink::OnFlow>(&s));
    for (auto _ : state) EventManager::GameRun(GameStatType::RunGame);
    benchmark::DoNotOptimize(sinks[0].n);
    // Drops the listeners while sinks still exists, so the static bus keeps no delegate to a
    // destroyed Sink.
    EventManager::ResetForTests();
}
BENCHMARK(BM_GameRunTo100Listeners);

void BM_GameEventRunTo100Listeners(benchmark::State& state) {
    EventManager::ResetForTests();
    std::vector<Sink> sinks(100);
    for (auto& s : sinks) EventManager::GameEventOn(GameEventType::GameIn_HP, &s, EventDele::Of<&Sink::OnFlow>(&s));
    // Built once outside the loop, leaving only the dispatch to be timed.
    FighterHpEvent payload;
    for (auto _ : state) EventManager::Raise(payload);
    benchmark::DoNotOptimize(sinks[0].n);
    EventManager::ResetForTests();
}
BENCHMARK(BM_GameEventRunTo100Listeners);

}  // namespace

BENCHMARK_MAIN();
