#pragma once
// What the battle benchmarks share: an engine with the game's kinds,
// templates and tables, fighters spawned as the map spawns them, and the
// allocation counter for "allocs/op".
#include "app/Boot.h"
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

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

// The benchmarks set a fighter's touch, charge, hit points and level, as the
// tests do (RoleBase names FighterAccess a friend; tests/battle has the tests' own).
struct FighterAccess {
    static auto& Touch(RoleBase& f) { return f.mTouch; }
    static auto& Vitals(RoleBase& f) { return f.mVitals; }
    static auto& Growth(RoleBase& f) { return f.mGrowth; }
    static auto& Charge(RoleBase& f) { return f.mCharge; }
};

namespace bench_support {

// An engine with the game's kinds, templates and tables: what a match needs.
struct Battle {
    rt::Engine engine;
    Battle() {
        EventManager::ResetForTests();
        rt::SetLogLevel(rt::LogLevel::Off);
        rt::SetLogToStderr(false);
        rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
        rt::ParticleEmitter::SetParticlesShown(false);  // headless as arena-sim: nothing is drawn
        rt::Animator::SetPicturePosesShown(false);
        rt::RegisterPhysicsComponents();
        RegisterFrameComponents();
        RegisterBattleComponents();
        RegisterHeroes();
        rt::RegisterAnimComponents();
        rt::RegisterAudioComponents();
        rt::RegisterRenderComponents();
        CreateManagers(ManagerSet::Battle);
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
#define ARENA_BENCH_FIRST_SKIN(Hero) #Hero "_skin01",
        static const char* const kSkins[] = {ARENA_HEROES(ARENA_BENCH_FIRST_SKIN)};
#undef ARENA_BENCH_FIRST_SKIN
        rt::SceneObject* obj = PoolManager::Instance()->GetPrefabs(kSkins[hero], true);
        obj->transform().setPosition(at);
        auto rec = MapManager::Instance()->SetRoleScript(obj, hero, "b", "skin", "headIcon_0", main);
        if (main) RoleManager::Instance()->SetMMainRoleId(rec->_id);
        return obj->GetComponent<RoleBase>();
    }
    void Run(int frames, float dt = 1.0f / 60.0f) { engine.Run(frames, dt); }
};

// Mission 6 (Map_03: the player and nine opponents) set up and running.
inline void StartLargestMatch(Battle& b) {
    RoleManager* roster = RoleManager::Instance();
    roster->mStageOverride = 5;
    roster->SetRoleData();
    b.Run(3);
    EventManager::GameRun(GameStatType::RunGame);
}

// The match's fighters, held weakly (a fallen opponent's body goes back to
// the pool without its fighter).
inline std::vector<rt::Ref<RoleBase>> Fighters() {
    std::vector<rt::Ref<RoleBase>> out;
    for (const rt::Ref<rt::SceneObject>& o : MapManager::Instance()->AllRoleList()) {
        if (RoleBase* f = o ? o->GetComponent<RoleBase>() : nullptr) out.emplace_back(f);
    }
    return out;
}

// Hit points back to full: called every frame, no one falls and the match
// does not end, so a long run measures ten fighters fighting rather than a
// match that ended after a few seconds (an ended match stops walking).
inline void KeepStanding(const std::vector<rt::Ref<RoleBase>>& fighters) {
    for (const rt::Ref<RoleBase>& f : fighters) {
        if (RoleBase* r = f.Get(); r && !r->MRoleIsDie()) FighterAccess::Vitals(*r).hp = FighterAccess::Vitals(*r).hpMax;
    }
}

// Game seconds per second, for `frames` frames of `dt` since the clock was
// made: "x_realtime" by this process's CPU time (the speed on one core,
// whatever else the machine runs) and "x_realtime_wall" by the wall clock
// (what a run pinned to a free core gives).
class RealtimeClock {
public:
    void Report(benchmark::State& state, long long frames, double dt = 1.0 / 60.0) const {
        const double cpu = static_cast<double>(std::clock() - cpu0_) / CLOCKS_PER_SEC;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0_).count();
        const double game = static_cast<double>(frames) * dt;
        state.counters["x_realtime"] = cpu > 0 ? game / cpu : 0.0;
        state.counters["x_realtime_wall"] = wall > 0 ? game / wall : 0.0;
    }

private:
    std::clock_t cpu0_ = std::clock();
    std::chrono::steady_clock::time_point wall0_ = std::chrono::steady_clock::now();
};

// Ten fighters on the largest map kept standing, one frame of 1/60 s per
// iteration; `beforeFrame(frame, fighters)` runs ahead of each frame (what the
// bench drives on top of the AI). Reports the fighters left and the speed.
template <typename BeforeFrame>
void RunHeadlessBattle(benchmark::State& state, Battle& b, BeforeFrame&& beforeFrame) {
    StartLargestMatch(b);
    const std::vector<rt::Ref<RoleBase>> fighters = Fighters();
    const RealtimeClock timer;
    long long frames = 0;
    for (auto _ : state) {
        KeepStanding(fighters);
        beforeFrame(frames, fighters);
        b.Run(1);
        ++frames;
    }
    state.counters["fighters"] = static_cast<double>(RoleManager::Instance()->MBirthRoleIdAndDataList().size());
    timer.Report(state, frames);
}

inline void ReportAllocs(benchmark::State& state, long long allocs) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

}  // namespace bench_support
