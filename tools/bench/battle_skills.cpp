// The skills' hot paths on warm objects: one sphere sweep with ten fighters
// and twenty crates in reach, one physics step of a flying effect, and a whole
// skill from the release to its end (Kalto's dash, its blade effect fetched
// from the pool and returned); and a headless battle of ten fighters that
// keep charging and releasing skills.
//
// The first three must not allocate once warm ("allocs/op" 0). The battle must
// run at least 500 times faster than real time on one core ("x_realtime").
#include "support/BattleBench.h"

#include "battle/RoleSkillBase.h"
#include "battle/RoleSkillFx.h"
#include "heroes/Tevrin/Tevrin_skill_one_Fx.h"
#include "platform/physics/Collider.h"

#include <vector>

#include "support/CountingAllocator.h"

namespace {

using bench_support::Battle;
using bench_support::ReportAllocs;

// A sweep of a plain skill (no animation, no effect): the framework's query,
// cone test and hit list alone.
class SweepOnly : public RoleSkillBase {};

void BM_SphereSweep10Fighters20Crates(benchmark::State& state) {
    Battle b;
    EventManager::GameRun(GameStatType::RunGame);
    RoleBase* caster = b.Fighter(0, {0, 0, 0}, true);
    std::vector<RoleBase*> victims;
    for (int i = 0; i < 10; ++i) {
        RoleBase* v = b.Fighter(3, {static_cast<float>(i % 5) - 2, 0, 1.5f + static_cast<float>(i / 5)}, false);
        FighterAccess::Vitals(*v).hp = FighterAccess::Vitals(*v).hpMax = 1e12f;
        victims.push_back(v);
    }
    MapManager* map = MapManager::Instance();
    std::vector<rt::SceneObject*> crates;
    for (int i = 0; i < 20; ++i) {
        rt::SceneObject* c = rt::CreateObject("crate");
        c->transform().setPosition({static_cast<float>(i % 5) - 2, 0, -1.5f - static_cast<float>(i / 5)});
        c->AddComponent<rt::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
        crates.push_back(c);
    }
    b.Run(1);
    rt::Physics::SyncTransforms();
    SweepOnly sweep;
    sweep.InitRoleSkillBase(caster, caster->MSkillConfig(0));
    sweep.mSkillType = RoleSkillType::Kalto_skill_2;
    sweep.mSkill_radius = 6;
    sweep.mAtkRayNum = 0;
    rt::SceneObject key("blade");
    sweep.RegisterHitKey(&key);
    auto reset = [&] {
        for (rt::SceneObject* c : crates) c->setLayer(map->RayLayer_obstacle_move());
        for (RoleBase* v : victims) v->MRoleType(RoleStateType::idle);
        b.Run(1, 0.6f);  // the hit effects of the last sweep go back to the pool
        sweep.ClearHitKey(&key);
    };
    for (int i = 0; i < 3; ++i) {
        reset();
        sweep.Atk_Ray(&key, {0, 0, 1}, {0, 1, 0});
    }
    long long allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        const long long before = bench_support::Allocations();
        sweep.Atk_Ray(&key, {0, 0, 1}, {0, 1, 0});
        allocs += bench_support::Allocations() - before;
    }
    state.counters["struck"] = static_cast<double>(sweep.HitList(&key).size());
    ReportAllocs(state, allocs);
}
BENCHMARK(BM_SphereSweep10Fighters20Crates);

void BM_EffectFlightStep(benchmark::State& state) {
    Battle b;
    EventManager::GameRun(GameStatType::RunGame);
    RoleBase* caster = b.Fighter(1, {0, 0, 0}, true);
    RoleSkillConfigData cfg = caster->MSkillConfig(0);
    cfg._ThrowSkill_time = 1e9f;
    cfg._ThrowSkill_spAddAcc = 2;
    cfg._ThrowSkill_spAddAcc_time = 1e9f;
    rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs("Tevrin_skill_oneFx", true);
    auto* arrow = RoleSkillFx::Attach<Tevrin_skill_one_Fx>(*fx);
    arrow->SetSkillFx(caster, cfg, RoleSkillType::Tevrin_skill_1, true);
    long long allocs = 0;
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 4096 == 0) fx->transform().setPosition({0, 1, 0});  // stay near the origin
        const long long before = bench_support::Allocations();
        arrow->OnFixedStep();
        allocs += bench_support::Allocations() - before;
    }
    ReportAllocs(state, allocs);
}
BENCHMARK(BM_EffectFlightStep);

// Release at level 1 to the dash's end: the clip's start event, the blade
// from the pool, the dash's ticks, the blade back to the pool.
void BM_KaltoDashReleaseToEnd(benchmark::State& state) {
    Battle b;
    EventManager::GameRun(GameStatType::RunGame);
    RoleBase* k = b.Fighter(0, {0, 0, 0}, true);
    b.Run(2);
    auto once = [&] {
        k->transform().setPosition({0, 0, 0});
        FighterAccess::Touch(*k).isDown = true;
        FighterAccess::Charge(*k).time = 1.0f;
        k->Mouse_UpFun();
        int frames = 0;
        while (k->MRoleType() != RoleStateType::idle && frames < 120) {
            b.Run(1);
            ++frames;
        }
        return frames;
    };
    for (int i = 0; i < 3; ++i) once();
    // What the same number of frames costs with the hero standing: the frame
    // loop's own share (physics contact lists and the like), not the skill's.
    const long long idleBefore = bench_support::Allocations();
    b.Run(30);
    state.counters["idle_30_frames_allocs"] = static_cast<double>(bench_support::Allocations() - idleBefore);
    long long allocs = 0;
    int frames = 0;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        frames = once();
        allocs += bench_support::Allocations() - before;
    }
    state.counters["frames"] = frames;
    ReportAllocs(state, allocs);
}
BENCHMARK(BM_KaltoDashReleaseToEnd)->Unit(benchmark::kMicrosecond);

// Ten fighters on the largest map, kept standing (see KeepStanding), every
// one releasing a skill of the next level each second (a thrown, a dashing
// or a spinning one, arrows flying). Each iteration is one frame of 1/60 s.
void BM_HeadlessBattleWithSkills(benchmark::State& state) {
    Battle b;
    int level = 0;
    bench_support::RunHeadlessBattle(state, b, [&level](long long frame, const std::vector<rt::Ref<RoleBase>>& fighters) {
        if (frame % 60 != 0) return;
        level = level % 3 + 1;
        for (const rt::Ref<RoleBase>& ref : fighters) {
            RoleBase* f = ref.Get();
            if (!f || f->MRoleIsDie() || (f->MRoleType() != RoleStateType::idle && f->MRoleType() != RoleStateType::move))
                continue;
            FighterAccess::Touch(*f).isDown = true;
            FighterAccess::Charge(*f).time = static_cast<float>(level);
            f->Mouse_UpFun();
        }
    });
    state.counters["objects"] = static_cast<double>(b.engine.ObjectCount());
}
BENCHMARK(BM_HeadlessBattleWithSkills)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
