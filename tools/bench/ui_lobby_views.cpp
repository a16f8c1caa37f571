// The lobby pages with the real content: opening the lobby (its first frame),
// a lobby frame with the live hero model, and the shop's skin list holding
// every skin while it scrolls (allocations per frame after a warm-up).
//
// Drawing goes through the real 2D batcher (text laid out with FreeType);
// nothing is sent to a GPU, so the figures are the game's own CPU share.
// Targets: open <= 100 ms, frame <= 2 ms, scrolling 0 allocations per frame.

#include "data/DataManager.h"
#include "platform/ui/List.h"
#include "ui/UIMainView.h"
#include "ui/UIManager.h"
#include "ui/UIShopView.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "support/CountingAllocator.h"
#include "support/LobbyBench.h"

namespace {

using bench_support::Lobby;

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
