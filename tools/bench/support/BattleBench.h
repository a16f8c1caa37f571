#pragma once
// What the battle benchmarks share: an engine with the game's kinds,
// templates and tables, fighters spawned as the map spawns them, and the
// allocation counter for "allocs/op".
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

#include <ctime>
#include <string>

namespace bench_support {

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

// Mission 6 (Map_03: the player and nine opponents) set up and running.
inline void StartLargestMatch(Battle& b) {
    RoleManager* roster = RoleManager::Instance();
    roster->mStageOverride = 5;
    roster->SetRoleData();
    b.Run(3);
    EventManager::GameRun(GameStatType::RunGame);
}

// Game seconds per second of this process's CPU time since `start` for
// `frames` frames of 1/60 s: the speed on one core, whatever else the machine runs.
inline void ReportRealtime(benchmark::State& state, std::clock_t start, long long frames) {
    const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["x_realtime"] = cpu > 0 ? static_cast<double>(frames) / 60.0 / cpu : 0.0;
}

inline void ReportAllocs(benchmark::State& state, long long allocs) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

}  // namespace bench_support
