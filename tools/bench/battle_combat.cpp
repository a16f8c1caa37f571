// The fight's hot paths, each on warm objects: one hit with its reaction (a
// stun and the hit effect), one experience write that levels up, one step of
// the knife ring touching a fighter; and a whole headless battle of ten
// fighters on the largest map.
//
// The first three must not allocate once warm ("allocs/op" 0). The battle must
// run at least 500 times faster than real time on one core ("x_realtime").
#include "support/BattleBench.h"

#include <array>
#include <vector>

#include "support/CountingAllocator.h"

namespace {

using bench_support::Battle;
using bench_support::ReportAllocs;

void BM_HitWithStunAndEffect(benchmark::State& state) {
    Battle b;
    EventManager::GameRun(GameStatType::RunGame);
    RoleBase* a = b.Fighter(0, {0, 0, -4}, true);
    RoleBase* v = b.Fighter(3, {0, 0, 0}, false);
    const std::array<float, 4> adds = a->MRoleAtkAdd();
    const glm::vec3 dir(0, 0, 1);
    auto reset = [&] {
        v->MRoleType(RoleStateType::idle);
        FighterAccess::Vitals(*v).hp = FighterAccess::Vitals(*v).hpMax = 1e9f;
        b.Run(1, 0.6f);  // the effect of the last hit goes back to the pool
    };
    for (int i = 0; i < 3; ++i) {  // warm: pool copies, routine lists, log buffer
        reset();
        v->Role_BeAtkFun(a->MRoleID(), a->RoleKing(), RoleSkillType::Kalto_skill_2, 100, adds, dir);
    }
    long long allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        const long long before = bench_support::Allocations();
        v->Role_BeAtkFun(a->MRoleID(), a->RoleKing(), RoleSkillType::Kalto_skill_2, 100, adds, dir);
        allocs += bench_support::Allocations() - before;
    }
    ReportAllocs(state, allocs);
}
BENCHMARK(BM_HitWithStunAndEffect);

void BM_ExperienceWriteWithLevelUp(benchmark::State& state) {
    Battle b;
    EventManager::GameRun(GameStatType::RunGame);
    RoleBase* p = b.Fighter(0, {0, 0, 0}, true);
    for (int i = 0; i < 3; ++i) {
        FighterAccess::Growth(*p).level = 0;
        p->MRoleLevelExp(FighterAccess::Growth(*p).expNeeded);
        b.Run(1, 0.6f);
    }
    long long allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FighterAccess::Growth(*p).level = 0;
        FighterAccess::Growth(*p).exp = 0;
        b.Run(1, 0.6f);  // the level-up effect goes back to the pool
        state.ResumeTiming();
        const long long before = bench_support::Allocations();
        p->MRoleLevelExp(FighterAccess::Growth(*p).expNeeded + 1);
        allocs += bench_support::Allocations() - before;
    }
    ReportAllocs(state, allocs);
}
BENCHMARK(BM_ExperienceWriteWithLevelUp);

void BM_KnifeRingStep(benchmark::State& state) {
    Battle b;
    EventManager::GameRun(GameStatType::RunGame);
    RoleBase* p = b.Fighter(0, {0, 0, 0}, true);
    RoleBase* v = b.Fighter(3, {0, 0, 2.5f}, false);
    FighterAccess::Vitals(*v).hp = FighterAccess::Vitals(*v).hpMax = 1e12f;
    p->GetNewProp(PropsType::FlyKnife);
    rt::Physics::SyncTransforms();
    long long allocs = 0;
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 200 == 0) {  // keep the ring up: a fresh one every 6 s of steps
            state.PauseTiming();
            p->GetNewProp(PropsType::FlyKnife);
            b.Run(1, 0.6f);
            state.ResumeTiming();
        }
        const long long before = bench_support::Allocations();
        p->PropStay();
        allocs += bench_support::Allocations() - before;
    }
    ReportAllocs(state, allocs);
}
BENCHMARK(BM_KnifeRingStep);

// Ten fighters on the largest map: the player and nine opponents, kept
// standing (see KeepStanding). Each iteration is one frame of 1/60 s.
void BM_HeadlessBattle10(benchmark::State& state) {
    Battle b;
    bench_support::RunHeadlessBattle(state, b, [](long long, const std::vector<rt::Ref<RoleBase>>&) {});
}
BENCHMARK(BM_HeadlessBattle10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
