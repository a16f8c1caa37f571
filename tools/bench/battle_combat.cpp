// The fight's hot paths, each on warm objects: one hit with its reaction (a
// stun and the hit effect), one experience write that levels up, one step of
// the knife ring touching a fighter; and a whole headless battle of ten
// fighters on the largest map.
//
// The first three must not allocate once warm ("allocs/op" 0). The battle must
// run at least 500 times faster than real time on one core ("x_realtime").
#include "battle/BattleComponents.h"
#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "frame/FrameComponents.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "frame/TickManager.h"
#include "heroes/Heroes.h"
#include "net/NetAccount.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <vector>

#include "support/CountingAllocator.h"

namespace {

// An engine with the game's kinds, templates and tables: what a match needs.
struct Battle {
    rt::Engine engine;
    Battle() {
        EventManager::ResetForTests();
        rt::SetLogLevel(rt::LogLevel::Off);
        rt::SetLogToStderr(false);
        rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
        rt::RegisterPhysicsComponents();
        RegisterFrameComponents();
        RegisterBattleComponents();
        RegisterHeroes();
        rt::RegisterAnimComponents();
        rt::RegisterAudioComponents();
        rt::RegisterRenderComponents();
        std::string text;
        rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text);
        if (auto doc = rt::ParseJsonObject(text)) DataManager::Instance()->SetDataManager(*doc);
        ResourcesManager::Instance()->LoadAllNow();
        TickManager::Instance();
        PoolManager::Instance()->InitPool();
        MapManager::Instance()->InitMap();
        RoleManager::Instance()->InitMissionConfig();
    }
    RoleBase* Fighter(int hero, glm::vec3 at, bool main) {
        static const char* const kSkins[] = {"Kalto_skin01", "Tevrin_skin01", "Misola_skin01", "Garrak_skin01",
                                             "Ombrel_skin01"};
        rt::SceneObject* obj = PoolManager::Instance()->GetPrefrabs(kSkins[hero], true);
        obj->transform().setPosition(at);
        auto rec = MapManager::Instance()->SetRoleScript(obj, hero, "b", "skin", "headIcon_0", main);
        if (main) RoleManager::Instance()->SetMMainRoleId(rec->_id);
        return obj->GetComponent<RoleBase>();
    }
    void Run(int frames, float dt = 1.0f / 60.0f) { engine.Run(frames, dt); }
};

void ReportAllocs(benchmark::State& state, long long allocs) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_HitWithStunAndEffect(benchmark::State& state) {
    Battle b;
    EventManager::GameRun(GameStatType::RunGame);
    RoleBase* a = b.Fighter(0, {0, 0, -4}, true);
    RoleBase* v = b.Fighter(3, {0, 0, 0}, false);
    const std::array<float, 4> adds = a->MRoleAtkAdd();
    const glm::vec3 dir(0, 0, 1);
    auto reset = [&] {
        v->MRoleType(RoleStateType::idle);
        v->mRoleHp = v->mRoleHpDefend = 1e9f;
        b.Run(1, 0.6f);  // the effect of the last hit goes back to the pool
    };
    for (int i = 0; i < 3; ++i) {  // warm: pool copies, routine lists, log buffer
        reset();
        v->Role_BeAtkFun(a->mRoleID, a->RoleKing(), RoleSkillType::Kalto_skill_2, 100, adds, dir);
    }
    long long allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        const long long before = bench_support::Allocations();
        v->Role_BeAtkFun(a->mRoleID, a->RoleKing(), RoleSkillType::Kalto_skill_2, 100, adds, dir);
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
        p->mRoleLevel = 0;
        p->MRoleLevelExp(p->mRoleLevelExpDefault);
        b.Run(1, 0.6f);
    }
    long long allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p->mRoleLevel = 0;
        p->mRoleLevelExp = 0;
        b.Run(1, 0.6f);  // the level-up effect goes back to the pool
        state.ResumeTiming();
        const long long before = bench_support::Allocations();
        p->MRoleLevelExp(p->mRoleLevelExpDefault + 1);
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
    v->mRoleHp = v->mRoleHpDefend = 1e12f;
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

// Ten fighters on the largest map: the player and nine opponents. Each
// iteration is one frame of 1/60 s.
void BM_HeadlessBattle10(benchmark::State& state) {
    Battle b;
    RoleManager* roster = RoleManager::Instance();
    roster->mStageOverride = 5;  // mission 6: Map_03, nine opponents
    roster->SetRoleData();
    b.Run(3);
    EventManager::GameRun(GameStatType::RunGame);
    // Game seconds per second of this process's CPU time: the speed on one
    // core, whatever else the machine runs.
    const std::clock_t start = std::clock();
    long long frames = 0;
    for (auto _ : state) {
        b.Run(1);
        ++frames;
    }
    const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["fighters"] = static_cast<double>(roster->MBirthtRoleIdAndDataList().size());
    state.counters["x_realtime"] = cpu > 0 ? static_cast<double>(frames) / 60.0 / cpu : 0.0;
}
BENCHMARK(BM_HeadlessBattle10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
