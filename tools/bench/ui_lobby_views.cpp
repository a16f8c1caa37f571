// The lobby pages with the real content: opening the lobby (its first frame),
// a lobby frame with the live hero model, and the shop's skin list holding
// every skin while it scrolls (allocations per frame after a warm-up).
//
// Drawing goes through the real 2D batcher (text laid out with FreeType);
// nothing is sent to a GPU, so the figures are the game's own CPU share.
// Targets: open <= 100 ms, frame <= 2 ms, scrolling 0 allocations per frame.

#include "battle/BattleComponents.h"
#include "data/DataManager.h"
#include "frame/FrameComponents.h"
#include "frame/GameManager.h"
#include "frame/ResourcesManager.h"
#include "heroes/Heroes.h"
#include "net/NetAccount.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Canvas.h"
#include "platform/render/Render.h"
#include "platform/ui/List.h"
#include "platform/ui/Stage.h"
#include "ui/UIComponents.h"
#include "ui/UIMainView.h"
#include "ui/UIManager.h"
#include "ui/UIShopView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "support/CountingAllocator.h"

namespace {

// The game's kinds, its templates and tables, an account with a hero, two
// skins, coins and four boxes, and the view manager of the boot scene (with a
// boot object that never boots).
struct Lobby {
    std::unique_ptr<rt::Engine> engine;
    std::unique_ptr<rt::render::CanvasBatcher> canvas;
    UIManager* manager = nullptr;

    Lobby() {
        rt::SetLogLevel(rt::LogLevel::Off);
        rt::SetLogToStderr(false);
        rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
        engine = std::make_unique<rt::Engine>();
        rt::Screen::width = 720;
        rt::Screen::height = 1280;
        rt::RegisterPhysicsComponents();
        RegisterFrameComponents();
        RegisterBattleComponents();
        RegisterHeroes();
        RegisterUIComponents();
        rt::RegisterAnimComponents();
        rt::RegisterAudioComponents();
        rt::RegisterRenderComponents();
        ResourcesManager::Instance()->LoadAllNow();
        std::string text;
        rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text);
        DataManager::Instance()->SetDataManager(*rt::ParseJsonObject(text));
        NetAccount::CurAccount().CreateAccountData(
            R"({"code":"0","token":"T","table_version":"V","app_setting":{"MainBgSp":"3;1"},)"
            R"("user":{"money":12000,"diamond":300,"level":7,"exp":40,"items":{"1":5},)"
            R"("equip_themes":{"1":1,"1000":102},"get_themes":[1,2,101,102,201],)"
            R"("box":[[1,1700000000],[2,1700000000],[3,1900000000],[4,1900000000]]},)"
            R"("user_base":{"nickname":"测试玩家","avatar":"headIcon_4"}})");
        canvas = std::make_unique<rt::render::CanvasBatcher>(true);
        std::string error;
        canvas->InitFont(error);
        rt::SetCanvas(canvas.get());
        rt::SceneObject* gm = rt::CreateObject("GameManager");
        gm->SetActive(false);
        gm->AddComponent<GameManager>();
        rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "scenes/Boot.json"), text);
        auto scene = rt::ParseJsonObject(text);
        for (const auto& o : (*scene)["objects"]) {
            if (o.value("name", "") != "UIManager") continue;
            rt::Template t;
            t.name = "UIManager";
            rt::ParseTemplateNode(o, t.root, error);
            manager = engine->Instantiate(t)->GetComponent<UIManager>();
        }
        Frame();
    }
    ~Lobby() {
        rt::SetCanvas(nullptr);
        engine.reset();
        rt::ui::Stage::Get().Reset();
        NetAccount::CurAccount().ResetForTests();
    }
    void Frame() {
        engine->Step(1.0f / 60.0f);
        Draw();
    }
    void Draw() {
        canvas->BeginFrame(720, 1280);
        rt::ui::Stage::Get().Draw(*canvas);
    }
};

void BM_LobbyOpen(benchmark::State& state) {
    Lobby lobby;
    for (auto _ : state) {
        // From the load view: the lobby replaces the page and draws its first frame.
        state.PauseTiming();
        lobby.manager->ShowViewUI(UIViewType::UILoadView, nullptr);
        lobby.Frame();
        state.ResumeTiming();
        lobby.manager->ShowViewUI(UIViewType::UIMainView, nullptr);
        lobby.Frame();
    }
}
BENCHMARK(BM_LobbyOpen)->Unit(benchmark::kMillisecond);

void BM_LobbyFrame(benchmark::State& state) {
    Lobby lobby;
    lobby.manager->ShowViewUI(UIViewType::UIMainView, nullptr);
    for (int i = 0; i < 120; ++i) lobby.Frame();
    auto* view = dynamic_cast<UIMainView*>(lobby.manager->mCurView.Get());
    if (!view || !view->mHeroModel.model()) {
        state.SkipWithError("the lobby shows no hero model");
        return;
    }
    long long allocs = 0;
    for (auto _ : state) {
        long long before = bench_support::Allocations();
        lobby.Frame();
        allocs += bench_support::Allocations() - before;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond);

void BM_ShopAllSkinsScrolling(benchmark::State& state) {
    const bool withEngine = state.range(0) != 0;
    Lobby lobby;
    lobby.manager->ShowViewUI(UIViewType::UIShopView, nullptr);
    lobby.Frame();
    auto* shop = dynamic_cast<UIShopView*>(lobby.manager->mCurView.Get());
    rt::ui::List* list = shop ? shop->mSkinList.Get() : nullptr;
    if (!list) {
        state.SkipWithError("no shop skin list");
        return;
    }
    std::vector<SkinDataPtr> all;
    for (const auto& [id, rec] : DataManager::Instance()->GetAllSkinData()) {
        if (rec->skintype >= 1000 && rec->skintype < 2000) all.push_back(rec);
    }
    shop->ShowSkins(all);
    float pos = 0;
    auto step = [&] {
        pos += 7.0f;
        if (pos > list->maxScroll()) pos = 0;
        list->setScrollPos(pos);
        if (withEngine) {
            lobby.Frame();
        } else {
            rt::ui::Stage::Get().Advance(1.0f / 60.0f);
            lobby.Draw();
        }
    };
    // Warm up over whole scrolls: every item has shown every skin once.
    for (int i = 0; i < 600; ++i) step();
    long long allocs = 0;
    for (auto _ : state) {
        long long before = bench_support::Allocations();
        step();
        allocs += bench_support::Allocations() - before;
    }
    state.counters["skins"] = static_cast<double>(all.size());
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
// 0: the interface alone (scroll, advance, draw); 1: the whole engine frame around it.
BENCHMARK(BM_ShopAllSkinsScrolling)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
