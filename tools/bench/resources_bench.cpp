// Loading every template and clip, the pool's fetch/return cycle, and the
// animator's step on a hero.
//
// The load must stay within 300 ms (clips are made at build time, so this is
// reading and parsing); a warm pool must fetch and return effect copies
// without allocating ("allocs/cycle").

#include "app/Boot.h"
#include "battle/BattleComponents.h"
#include "heroes/Heroes.h"
#include "frame/FrameComponents.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "ui/UIComponents.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "support/CountingAllocator.h"

namespace {

// The same kinds the game registers at start-up.
void RegisterKinds() {
    rt::RegisterPhysicsComponents();
    RegisterFrameComponents();
    RegisterBattleComponents();
    RegisterHeroes();
    RegisterUIComponents();
    rt::RegisterAnimComponents();
    rt::RegisterAudioComponents();
    rt::RegisterRenderComponents();
    CreateManagers(ManagerSet::Battle);
}

void LoadAll(benchmark::State& state, bool realMixer) {
    rt::SetLogLevel(rt::LogLevel::Off);
    rt::SetLogToStderr(false);
    rt::AudioDevice::Shutdown();
    if (realMixer) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Auto);
    } else {
        rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
    }
    rt::Engine engine;
    RegisterKinds();
    ResourcesManager* res = ResourcesManager::Instance();
    rt::AudioDevice::Open();
    if (realMixer && !rt::AudioDevice::IsReal()) {
        state.SkipWithError("no dummy audio driver");
        return;
    }
    for (auto _ : state) {
        rt::Templates::Clear();
        rt::AudioClips::Clear();
        rt::ClearAnimControllerCache();
        bool ok = res->LoadAllNow();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["templates"] = static_cast<double>(res->AllPrefabsDic.size());
    state.counters["clips"] = static_cast<double>(res->AudioClipDic.size());
    rt::AudioDevice::Shutdown();
}

void BM_LoadAllTemplatesAndClips_NullDevice(benchmark::State& state) { LoadAll(state, false); }
void BM_LoadAllTemplatesAndClips_Mixer(benchmark::State& state) { LoadAll(state, true); }
BENCHMARK(BM_LoadAllTemplatesAndClips_NullDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllTemplatesAndClips_Mixer)->Unit(benchmark::kMillisecond);

// 1,000 fetch/return cycles of effect copies (the step dust of ten fighters
// walking is about 40 a second; a burst of hit effects is far fewer).
void PoolCycles(benchmark::State& state, bool active) {
    rt::SetLogLevel(rt::LogLevel::Off);
    rt::SetLogToStderr(false);
    rt::AudioDevice::Shutdown();
    rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
    rt::Engine engine;
    RegisterKinds();
    rt::Templates::Clear();
    ResourcesManager::Instance()->LoadAllNow();
    PoolManager* pool = PoolManager::Instance();
    pool->InitPool();
    const std::string names[] = {"Fx_roleMove", "Kalto_skill_behitFx", "Fx_propsDestory", "Tevrin_skill_oneFx"};
    // Warm: a few copies of each live at once, as in a fight.
    for (int round = 0; round < 2; ++round) {
        std::vector<rt::SceneObject*> live;
        for (const auto& n : names) {
            for (int i = 0; i < 4; ++i) live.push_back(pool->GetPrefabs(n, true));
        }
        for (auto* o : live) pool->RemovePrefabs(o);
        engine.Step(1.0f / 60.0f);
    }
    rt::SceneObject* held[4] = {};
    long long allocs = 0, cycles = 0;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        for (int i = 0; i < 1000; ++i) {
            const std::string& n = names[i & 3];
            rt::SceneObject* o = pool->GetPrefabs(n, active);
            if (held[i & 3]) pool->RemovePrefabs(held[i & 3]);
            held[i & 3] = o;
        }
        allocs += bench_support::Allocations() - before;
        ++cycles;
        state.PauseTiming();
        engine.Step(1.0f / 60.0f);  // the frame's deferred work, outside the count
        state.ResumeTiming();
    }
    state.counters["allocs/cycle"] = static_cast<double>(allocs) / static_cast<double>(cycles * 1000);
}
// Fetched active, as effects are: includes switching the copy's tree on and off.
void BM_PoolFetchReturn1000(benchmark::State& state) { PoolCycles(state, true); }
// Fetched inactive: the pool's own work alone (lookup, parenting, parking).
void BM_PoolFetchReturnInactive1000(benchmark::State& state) { PoolCycles(state, false); }
BENCHMARK(BM_PoolFetchReturn1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolFetchReturnInactive1000)->Unit(benchmark::kMicrosecond);

// One hero's animator stepping a frame (walk cycle, 20-odd channels).
void BM_AnimatorStepHero(benchmark::State& state) {
    rt::SetLogLevel(rt::LogLevel::Off);
    rt::SetLogToStderr(false);
    rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
    rt::Engine engine;
    RegisterKinds();
    rt::Templates::Clear();
    ResourcesManager::Instance()->LoadAllNow();
    const rt::Template* t = ResourcesManager::Instance()->GetPrefabs("Kalto_skin01");
    if (!t) {
        state.SkipWithError("no Kalto_skin01");
        return;
    }
    rt::SceneObject* hero = engine.Instantiate(*t);
    auto* anim = hero->GetComponent<rt::Animator>();
    if (!anim) {
        state.SkipWithError("no animator");
        return;
    }
    anim->CrossFade("move", 0.2f);
    const long long before = bench_support::Allocations();
    long long steps = 0;
    for (auto _ : state) {
        anim->Advance(1.0f / 60.0f);
        ++steps;
    }
    state.counters["channels"] = static_cast<double>(anim->controller()->channels.size());
    state.counters["allocs/step"] = static_cast<double>(bench_support::Allocations() - before) / static_cast<double>(steps);
}
BENCHMARK(BM_AnimatorStepHero)->Unit(benchmark::kMicrosecond);

// A fresh copy of a hero skin (the pool's first fetch, or a lobby model).
void BM_InstantiateHero(benchmark::State& state) {
    rt::SetLogLevel(rt::LogLevel::Off);
    rt::SetLogToStderr(false);
    rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
    rt::Engine engine;
    RegisterKinds();
    rt::Templates::Clear();
    ResourcesManager::Instance()->LoadAllNow();
    const rt::Template* t = ResourcesManager::Instance()->GetPrefabs("Kalto_skin01");
    if (!t) {
        state.SkipWithError("no Kalto_skin01");
        return;
    }
    for (auto _ : state) {
        rt::SceneObject* hero = engine.Instantiate(*t);
        benchmark::DoNotOptimize(hero);
        state.PauseTiming();
        engine.Destroy(hero);
        engine.Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateHero)->Unit(benchmark::kMicrosecond);

// Reading a hero's animator from its template (part of every fresh copy).
void BM_AnimatorLoadHero(benchmark::State& state) {
    rt::SetLogLevel(rt::LogLevel::Off);
    rt::SetLogToStderr(false);
    rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
    rt::Engine engine;
    RegisterKinds();
    rt::Templates::Clear();
    ResourcesManager::Instance()->LoadAllNow();
    const rt::Template* t = ResourcesManager::Instance()->GetPrefabs("Kalto_skin01");
    const rt::Json* props = nullptr;
    if (t) {
        for (const auto& c : t->root.components) {
            if (c.value("type", "") == "Animator") props = &c;
        }
    }
    if (!props) {
        state.SkipWithError("no animator on Kalto_skin01");
        return;
    }
    std::string error;
    if (!rt::ComponentRegistry::Create(*props, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        auto c = rt::ComponentRegistry::Create(*props, error);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_AnimatorLoadHero)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
