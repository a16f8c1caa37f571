// The battle page over a ten-fighter match: every frame each fighter reports
// its bar position (GameIn_HPMove), health changes now and then, damage
// numbers float over the bars and the kill feed is up; then the stage
// advances and draws, through the real 2D batcher and through a canvas that
// does nothing (the page's and the toolkit's own share). Counts heap
// allocations of a frame after warm-up, and of one new damage number.
//   bench_ui_battle_hud [--benchmark_filter=...]

#include "support/CountingAllocator.h"
#include "support/NoCanvas.h"

#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "frame/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Canvas.h"
#include "platform/render/Render.h"
#include "platform/ui/Package.h"
#include "platform/ui/Stage.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/Widgets.h"
#include "ui/UIGameInView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench_support::Allocations;

using bench_support::NoCanvas;

constexpr int kFighters = 10;

struct Battle {
    std::unique_ptr<rt::Engine> engine;
    UIGameInView* hud = nullptr;
    std::vector<GameEventObj> records;
    long long frame = 0;

    Battle() {
        rt::SetLogToStderr(false);
        rt::SetLogLevel(rt::LogLevel::Off);
        engine = std::make_unique<rt::Engine>();
        rt::Screen::width = 720;
        rt::Screen::height = 1280;
        rt::SceneObject* cam = rt::CreateObject("MainCamera");
        cam->transform().setPosition({0, 14, -10});
        cam->transform().LookAt({0, 0, 4});
        cam->AddComponent<rt::Camera>();
        RoleManager* rm = RoleManager::Instance();
        for (int i = 0; i < kFighters; ++i) {
            auto rec = rm->SeBirthtRoleIdAndData(rt::CreateObject("f"), i % 5, "对手" + std::to_string(i),
                                                 static_cast<RoleKingType>(i % 5), "skin",
                                                 "headIcon_" + std::to_string(i), i == 0);
            if (i == 0) rm->SetMMainRoleId(rec->_id);
        }
        rt::SceneObject* o = rt::CreateObject("UIGameInView");
        auto* panel = o->AddComponent<rt::ui::UIPanel>();
        panel->packageName = "UIGameInView";
        rt::ui::Packages::AddPackage("skin/skin");
        hud = o->AddComponent<UIGameInView>();
        hud->mViewName = "UIGameInView";
        UIViewClass vc;
        hud->OnOpen(&vc);
        records.resize(kFighters);
        for (int i = 0; i < kFighters; ++i) {
            GameEventObj& r = records[static_cast<std::size_t>(i)];
            r.mRoleID = "BRAX_ZSQ_" + std::to_string(i);
            r.mIsMainRole = i == 0;
            EventManager::GameEventRun(GameEventType::GameIn_SetBar, &r);
            r.mRoleHPPor = 1.0f;
            EventManager::GameEventRun(GameEventType::GameIn_HP, &r);
        }
        GameEventObj kill;
        kill.mKillRoleId = "BRAX_ZSQ_1";
        kill.mKillOtherRoleId = "BRAX_ZSQ_2";
        EventManager::GameEventRun(GameEventType::GameIn_SkillRole, &kill);
    }
    ~Battle() {
        rt::ui::Stage::Get().Reset();
        rt::ui::Packages::RemoveAll();
        rt::SetCanvas(nullptr);
        engine.reset();
        EventManager::ResetForTests();
    }
    // One frame of the fighters' reports: positions on a slow circle, a health change each.
    void Report() {
        ++frame;
        for (int i = 0; i < kFighters; ++i) {
            GameEventObj& r = records[static_cast<std::size_t>(i)];
            const float a = static_cast<float>(frame) * 0.01f + static_cast<float>(i) * 0.63f;
            r.mRoleWorldPos = {std::cos(a) * 9.0f, 0.0f, 6.0f + std::sin(a) * 9.0f};
            r.mBarSize = i == 0 ? 1.0f : 0.6f;
            EventManager::GameEventRun(GameEventType::GameIn_HPMove, &r);
            r.mRoleHPPor = 0.5f + 0.5f * std::sin(a);
            EventManager::GameEventRun(GameEventType::GameIn_HP, &r);
            r.mXuLiBar = 1.5f + std::sin(a * 3.0f) * 1.5f;
            EventManager::GameEventRun(GameEventType::GameIn_XuLiBar, &r);
        }
    }
    // Damage numbers on every bar (queued one after another per fighter).
    void Hits() {
        for (GameEventObj& r : records) {
            r.mRoleBeHit = 12.5f + static_cast<float>(frame % 7);
            EventManager::GameEventRun(GameEventType::GameIn_PropsBeHit, &r);
        }
    }
};

template <typename Canvas>
void RunFrames(benchmark::State& state, Canvas& canvas) {
    Battle b;
    rt::SetCanvas(&canvas);
    // Warm up: glyphs, images, each label's text and every queue's capacity.
    for (int i = 0; i < 600; ++i) {
        if (i % 20 == 0) b.Hits();
        b.Report();
        rt::ui::Stage::Get().Advance(1.0f / 60.0f);
        if constexpr (requires { canvas.BeginFrame(720, 1280); }) canvas.BeginFrame(720, 1280);
        rt::ui::Stage::Get().Draw(canvas);
    }
    // Damage numbers and the feed up for the measured frames.
    b.Hits();
    b.Hits();
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = Allocations();
        b.Report();
        rt::ui::Stage::Get().Advance(1.0f / 60.0f);
        if constexpr (requires { canvas.BeginFrame(720, 1280); }) canvas.BeginFrame(720, 1280);
        rt::ui::Stage::Get().Draw(canvas);
        allocs += Allocations() - before;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    int bars = 0;
    for (const auto& [id, bar] : b.hud->mRoleIDbyGcompDic) bars += bar && bar->visible();
    state.counters["barsShown"] = bars;
    state.counters["stageRoots"] = static_cast<double>(rt::ui::Stage::Get().roots().size());
    // What one new damage number costs (a queue entry and its transition's completion).
    const long long before = Allocations();
    b.records[3].mRoleBeHit = 99.5f;
    EventManager::GameEventRun(GameEventType::GameIn_PropsBeHit, &b.records[3]);
    state.counters["allocsPerHit"] = static_cast<double>(Allocations() - before);
}

void BM_BattleHudFrame_Batcher(benchmark::State& state) {
    rt::render::CanvasBatcher canvas(true);
    RunFrames(state, canvas);
}
BENCHMARK(BM_BattleHudFrame_Batcher)->Unit(benchmark::kMicrosecond);

void BM_BattleHudFrame_ToolkitOnly(benchmark::State& state) {
    NoCanvas canvas;
    RunFrames(state, canvas);
}
BENCHMARK(BM_BattleHudFrame_ToolkitOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
