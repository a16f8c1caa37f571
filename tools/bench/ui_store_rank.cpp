// The leaderboard, the rank reward dialog and the achievements with the real
// content: opening each (the dialog's first drawn frame) and the achievement
// list scrolling (allocations per frame after a warm-up).
//
// Drawing goes through the real 2D batcher (text laid out with FreeType);
// nothing is sent to a GPU, so the figures are the game's own CPU share.
// Targets: open <= 50 ms, scrolling 0 allocations per frame.

#include "platform/ui/List.h"
#include "store/UIChenJiusView.h"
#include "ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "support/CountingAllocator.h"
#include "support/LobbyBench.h"

namespace {

using bench_support::Lobby;

// A full leaderboard as the backend sends it: 100 entries and the player's own.
std::string RankingAnswer() {
    std::string list;
    for (int i = 0; i < 100; ++i) {
        if (i) list += ",";
        list += R"({"user_id":)" + std::to_string(1000 + i) + R"(,"openid":"","nickname":"玩家)" + std::to_string(i) +
                R"(","avatar":"headIcon_)" + std::to_string(i % 15 + 1) + R"(","score":)" + std::to_string(24000 - i * 230) +
                R"(,"rank":)" + std::to_string(i + 1) + "}";
    }
    return R"({"code":"0","user_rank":{"user_id":7,"openid":"","nickname":"测试玩家","avatar":"headIcon_4","score":480,"rank":180},"rank_list":[)" +
           list + "]}";
}

// Opens a pop view over the lobby and draws its first frame; closes it untimed.
void OpenPop(benchmark::State& state, UIViewType type, const std::string& data) {
    Lobby lobby;
    lobby.manager->ShowViewUI(UIViewType::UIMainView, nullptr);
    lobby.Frame();
    UIViewClass record;
    record.DataStr = data;
    for (auto _ : state) {
        lobby.manager->OpenPopView(type, &record);
        lobby.Frame();
        state.PauseTiming();
        lobby.manager->ClosePopView(type);
        lobby.Frame();
        state.ResumeTiming();
    }
}

void BM_RankViewOpen(benchmark::State& state) { OpenPop(state, UIViewType::UIRankView, RankingAnswer()); }
BENCHMARK(BM_RankViewOpen)->Unit(benchmark::kMillisecond);

void BM_RankRewardOpen(benchmark::State& state) { OpenPop(state, UIViewType::UIUserDuanWeiView, ""); }
BENCHMARK(BM_RankRewardOpen)->Unit(benchmark::kMillisecond);

void BM_AchievementsOpen(benchmark::State& state) { OpenPop(state, UIViewType::UIChenJiusView, ""); }
BENCHMARK(BM_AchievementsOpen)->Unit(benchmark::kMillisecond);

void BM_AchievementsScrolling(benchmark::State& state) {
    Lobby lobby;
    lobby.manager->ShowViewUI(UIViewType::UIMainView, nullptr);
    lobby.Frame();
    lobby.manager->OpenPopView(UIViewType::UIChenJiusView);
    lobby.Frame();
    auto it = lobby.manager->mPopDic.find(UIViewType::UIChenJiusView);
    auto* view = it == lobby.manager->mPopDic.end() ? nullptr : dynamic_cast<UIChenJiusView*>(it->second.Get());
    rt::ui::List* list = view ? view->mList.Get() : nullptr;
    if (!list || list->maxScroll() <= 0) {
        state.SkipWithError("no scrolling achievement list");
        return;
    }
    float pos = 0, dir = 1;
    auto step = [&] {
        // Down to the end and back, so items keep taking new rows.
        pos += dir * 9.0f;
        if (pos > list->maxScroll() || pos < 0) {
            dir = -dir;
            pos = std::clamp(pos, 0.0f, list->maxScroll());
        }
        list->setScrollPos(pos);
        lobby.Frame();
    };
    for (int i = 0; i < 600; ++i) step();  // warm-up: every item has shown every row
    long long allocs = 0;
    for (auto _ : state) {
        long long before = bench_support::Allocations();
        step();
        allocs += bench_support::Allocations() - before;
    }
    state.counters["rows"] = static_cast<double>(view->mRows.size());
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AchievementsScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
