// Heap allocations of one battle frame in steady state: ten fighters on the
// largest map, kept standing and fighting on their AI, after a minute of play
// has warmed every pool, list and buffer. "sim" runs with arena-sim's headless
// switches (no particles, no poses of picture-only children); "game" with what
// the game keeps on (particles, every pose).
//
// Steady state means the pool made no new copy in that frame: a pool grows
// only when more copies of an effect are out at once than ever before, which
// keeps happening, ever more rarely, over a long match. Those frames are
// counted apart ("frames_pool_grew"); every other frame must allocate nothing
// ("allocs/frame" 0).
//   bench_battle_frame_allocs [--benchmark_filter=...]
#include "support/BattleBench.h"
#include "support/CountingAllocator.h"

namespace {

using bench_support::Battle;

constexpr int kWarmFrames = 3600;  // a minute of 1/60 s frames

void RunCounted(benchmark::State& state, Battle& b) {
    bench_support::StartLargestMatch(b);
    const std::vector<rt::Ref<RoleBase>> fighters = bench_support::Fighters();
    for (int i = 0; i < kWarmFrames; ++i) {
        bench_support::KeepStanding(fighters);
        b.Run(1);
    }
    const PoolManager* pool = PoolManager::Instance();
    long long allocs = 0, steady = 0, grew = 0;
    for (auto _ : state) {
        bench_support::KeepStanding(fighters);
        const long long before = bench_support::Allocations();
        const long long copies = pool->CopiesMade();
        b.Run(1);
        if (pool->CopiesMade() != copies) {
            ++grew;
            continue;
        }
        allocs += bench_support::Allocations() - before;
        ++steady;
    }
    state.counters["allocs/frame"] = steady > 0 ? static_cast<double>(allocs) / static_cast<double>(steady) : 0.0;
    state.counters["frames_pool_grew"] = static_cast<double>(grew);
    state.counters["fighters"] = static_cast<double>(RoleManager::Instance()->MBirthRoleIdAndDataList().size());
}

void BM_SimBattleFrameAllocs(benchmark::State& state) {
    Battle b;
    RunCounted(state, b);
}
BENCHMARK(BM_SimBattleFrameAllocs)->Iterations(3600)->Unit(benchmark::kMicrosecond);

void BM_GameBattleFrameAllocs(benchmark::State& state) {
    Battle b;
    rt::ParticleEmitter::SetParticlesShown(true);
    rt::Animator::SetPicturePosesShown(true);
    RunCounted(state, b);
    rt::ParticleEmitter::SetParticlesShown(false);
    rt::Animator::SetPicturePosesShown(false);
}
BENCHMARK(BM_GameBattleFrameAllocs)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
