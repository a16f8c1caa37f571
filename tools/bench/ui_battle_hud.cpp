// The battle page over a ten-fighter match: every frame each fighter reports
// its bar position (GameIn_HPMove), health and charge, damage numbers float
// over the bars and the kill feed is up; then the stage advances and draws,
// through the real 2D batcher and through a canvas that does nothing (the
// page's and the toolkit's own share). The match variant adds what a match
// sends now and then: kills in the feed with the survivor and kill counters
// and the streak banner, the hero's experience and level-ups with the
// roguelike choice taken, pickup hints, and damage numbers of every size.
// Counts heap allocations per frame after warm-up, and of one new damage
// number.
//   bench_ui_battle_hud [--benchmark_filter=...] [--benchmark_min_time=20]

#include "support/BattleBench.h"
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
    // The game's kinds, tables, templates and sound clips, as a match has them.
    std::unique_ptr<bench_support::Battle> world;
    UIGameInView* hud = nullptr;
    struct KillReport {
        KillEvent kill;         // killer and victim ids
        SurvivorsEvent count;   // the counters
    };
    std::vector<FighterDisplayRecords> records;
    std::vector<KillReport> kills;
    std::vector<PickupHintEvent> pickups;  // the hero's pickup hints
    long long frame = 0;
    int level = 1, heroKills = 0, survivors = kFighters;
    long long choiceAt = -1;

    Battle() {
        world = std::make_unique<bench_support::Battle>();
        rt::Screen::width = 720;
        rt::Screen::height = 1280;
        rt::SceneObject* cam = rt::CreateObject("MainCamera");
        cam->transform().setPosition({0, 14, -10});
        cam->transform().LookAt({0, 0, 4});
        cam->AddComponent<rt::Camera>();
        RoleManager* rm = RoleManager::Instance();
        for (int i = 0; i < kFighters; ++i) {
            auto rec = rm->SetBirthRoleIdAndData(rt::CreateObject("f"), i % 5, "对手" + std::to_string(i),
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
            FighterDisplayRecords& r = records[static_cast<std::size_t>(i)];
            r.SetFighter("BRAX_ZSQ_" + std::to_string(i), i == 0);
            EventManager::Raise(r.bar);
            r.hp.mRoleHPPor = 1.0f;
            EventManager::Raise(r.hp);
        }
        KillEvent kill;
        kill.mKillRoleId = "BRAX_ZSQ_1";
        kill.mKillOtherRoleId = "BRAX_ZSQ_2";
        EventManager::Raise(kill);
        for (int i = 0; i < kFighters; ++i) {
            KillReport k;
            k.kill.mKillRoleId = records[static_cast<std::size_t>(i)].bar.mRoleID;
            k.kill.mKillOtherRoleId = records[static_cast<std::size_t>((i + 3) % kFighters)].bar.mRoleID;
            k.count.mIsMainRole = i == 0;
            kills.push_back(k);
        }
        for (int t = static_cast<int>(PropsType::Hp); t <= static_cast<int>(PropsType::Gold); ++t) {
            auto cfg = DataManager::Instance()->GetPropsConfigData(static_cast<PropsType>(t));
            if (!cfg || cfg->desc.empty()) continue;
            PickupHintEvent p = records[0].pickupHint;
            p.mPropsDesc = cfg->desc;
            pickups.push_back(p);
        }
    }
    ~Battle() {
        rt::ui::Stage::Get().Reset();
        rt::ui::Packages::RemoveAll();
        rt::SetCanvas(nullptr);
        world.reset();
        EventManager::ResetForTests();
    }
    // One frame of the fighters' reports: positions on a slow circle, a health change each.
    void Report() {
        ++frame;
        for (int i = 0; i < kFighters; ++i) {
            FighterDisplayRecords& r = records[static_cast<std::size_t>(i)];
            const float a = static_cast<float>(frame) * 0.01f + static_cast<float>(i) * 0.63f;
            r.barMove.mRoleWorldPos = {std::cos(a) * 9.0f, 0.0f, 6.0f + std::sin(a) * 9.0f};
            r.barMove.mBarSize = i == 0 ? 1.0f : 0.6f;
            EventManager::Raise(r.barMove);
            r.hp.mRoleHPPor = 0.5f + 0.5f * std::sin(a);
            EventManager::Raise(r.hp);
            r.charge.mChargeBar = 1.5f + std::sin(a * 3.0f) * 1.5f;
            EventManager::Raise(r.charge);
        }
    }
    // Damage numbers on every bar (queued one after another per fighter).
    void Hits() {
        for (FighterDisplayRecords& r : records) {
            r.damage.mRoleBeHit = 12.5f + static_cast<float>(frame % 7);
            EventManager::Raise(r.damage);
        }
    }
    // Frames the roguelike choice, the kill feed, the streak banner and a pickup hint were up.
    long long seen[4] = {0, 0, 0, 0};
    void Seen() {
        seen[0] += hud->mRoguelikeView && hud->mRoguelikeView->visible();
        seen[1] += hud->mGameInRight && hud->mGameInRight->visible();
        seen[2] += hud->mGameInCenter && hud->mGameInCenter->visible();
        rt::ui::Widget* hint = hud->mMainRoleBar ? hud->mMainRoleBar->GetChild("tishiCom") : nullptr;
        seen[3] += hint && hint->visible();
    }
    // What a match sends now and then on top of the fighters' reports.
    void MatchEvents() {
        // A hit on each fighter every second, at its own moment.
        static const float kDamage[] = {7.0f, 12.5f, 96.0f, 124.0f, 1250.0f, 33.333332f, 17250.5f};
        for (std::size_t i = 0; i < records.size(); ++i) {
            if ((frame + static_cast<long long>(i) * 6) % 60 != 0) continue;
            records[i].damage.mRoleBeHit = kDamage[static_cast<std::size_t>(frame / 60 + static_cast<long long>(i)) % std::size(kDamage)];
            EventManager::Raise(records[i].damage);
        }
        // The hero's experience every frame; a level each 5 s, 1 to 12 round
        // again (the badge goes from one digit to two and back).
        FighterDisplayRecords& hero = records[0];
        hero.levelExp.mRoleLevelExp = static_cast<float>(frame % 300) / 300.0f;
        if (frame % 300 == 0) {
            level = level % 12 + 1;
            hero.roguelike.mRoguelike_level = level;
            EventManager::Raise(hero.roguelike);
            choiceAt = frame + 45;
        }
        hero.levelExp.mRoleLevelText = level;
        EventManager::Raise(hero.levelExp);
        // The player taps one of the three upgrades.
        if (frame == choiceAt) {
            if (rt::ui::Widget* btn = hud->mRoguelikeBtn[static_cast<std::size_t>(frame / 300) % 3].Get())
                btn->onClick.Call();
        }
        // A kill each 1.5 s, every third one the hero's: the feed, the
        // counters (survivors 10 down to 2 and round again, the hero's kills
        // growing) and the streak banner.
        if (frame % 90 == 0) {
            const long long k = frame / 90;
            KillReport& kill = kills[static_cast<std::size_t>(k % 3 == 0 ? 0 : 1 + k % (kFighters - 1))];
            EventManager::Raise(kill.kill);
            survivors = survivors <= 2 ? kFighters : survivors - 1;
            if (kill.count.mIsMainRole) ++heroKills;
            kill.count.mKillRoleNumber = kill.count.mIsMainRole ? heroKills : 1;
            kill.count.mResidueRoleNumber = survivors;
            EventManager::Raise(kill.count);
        }
        // A pickup each 3.3 s.
        if (frame % 200 == 0 && !pickups.empty())
            EventManager::Raise(pickups[static_cast<std::size_t>(frame / 200) % pickups.size()]);
    }
};

template <typename Canvas>
void RunFrames(benchmark::State& state, Canvas& canvas, bool match = false) {
    Battle b;
    rt::SetCanvas(&canvas);
    // Warm up: glyphs, images, each label's text and every queue's capacity
    // (a match round: every level, streak and survivor count once).
    const int warmup = match ? 90 * 60 : 600;
    for (int i = 0; i < warmup; ++i) {
        if (match) {
            b.MatchEvents();
        } else if (i % 20 == 0) {
            b.Hits();
        }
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
        if (match) b.MatchEvents();
        b.Report();
        rt::ui::Stage::Get().Advance(1.0f / 60.0f);
        if constexpr (requires { canvas.BeginFrame(720, 1280); }) canvas.BeginFrame(720, 1280);
        rt::ui::Stage::Get().Draw(canvas);
        allocs += Allocations() - before;
        if (match) b.Seen();
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    if (match) {
        // Share of the measured frames that showed each: proof the events ran.
        const double frames = static_cast<double>(state.iterations());
        state.counters["choiceShown"] = static_cast<double>(b.seen[0]) / frames;
        state.counters["feedShown"] = static_cast<double>(b.seen[1]) / frames;
        state.counters["bannerShown"] = static_cast<double>(b.seen[2]) / frames;
        state.counters["hintShown"] = static_cast<double>(b.seen[3]) / frames;
    }
    int bars = 0;
    for (const auto& [id, bar] : b.hud->mRoleIDbyGcompDic) bars += bar && bar->visible();
    state.counters["barsShown"] = bars;
    state.counters["stageRoots"] = static_cast<double>(rt::ui::Stage::Get().roots().size());
    // What one new damage number costs (a queue entry and its transition's completion).
    const long long before = Allocations();
    b.records[3].damage.mRoleBeHit = 99.5f;
    EventManager::Raise(b.records[3].damage);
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

void BM_BattleHudMatch_Batcher(benchmark::State& state) {
    rt::render::CanvasBatcher canvas(true);
    RunFrames(state, canvas, true);
}
BENCHMARK(BM_BattleHudMatch_Batcher)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
