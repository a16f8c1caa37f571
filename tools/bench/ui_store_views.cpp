// The store's views with the real content: opening each one (the page or
// dialog and its first frame), and the lottery wheel's spin frames after a
// warm-up (allocations per frame).
// Targets: open <= 50 ms CPU, the spin 0 allocations per frame.

#include "platform/ui/Stage.h"
#include "store/UILotteryView.h"
#include "support/LobbyBench.h"
#include "ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <string>

#include "support/CountingAllocator.h"

namespace {

using bench_support::Lobby;

struct Opening {
    UIViewType type;
    const char* data;  // the record's DataStr
};
const Opening kOpenings[] = {
    {UIViewType::UIMallView, ""},
    {UIViewType::UIBoxGetView, "0&3&1700000000"},
    {UIViewType::UIBoxFullView, R"({"13004":1})"},
    {UIViewType::UIMallBoxView, R"({"1000":500,"2000":20,"11001":2,"13001":1})"},
    {UIViewType::UISignView, ""},
    {UIViewType::UILotteryView, ""},
};

bool IsPage(UIViewType t) { return t == UIViewType::UIMallView; }

void BM_StoreViewOpen(benchmark::State& state) {
    const Opening& o = kOpenings[state.range(0)];
    Lobby lobby;
    lobby.manager->ShowViewUI(UIViewType::UIMainView, nullptr);
    lobby.Frame();
    UIViewClass record;
    record.DataStr = o.data;
    for (auto _ : state) {
        // From the lobby: the page replaces it, or the dialog opens over it; then its first frame.
        state.PauseTiming();
        if (IsPage(o.type)) {
            lobby.manager->ShowViewUI(UIViewType::UIMainView, nullptr);
        } else {
            lobby.manager->ClosePopView(o.type);
        }
        lobby.Frame();
        state.ResumeTiming();
        if (IsPage(o.type)) {
            lobby.manager->ShowViewUI(o.type, &record);
        } else {
            lobby.manager->OpenPopView(o.type, &record);
        }
        lobby.Frame();
    }
    state.SetLabel(EnumName(o.type));
}
BENCHMARK(BM_StoreViewOpen)->DenseRange(0, static_cast<int>(std::size(kOpenings)) - 1)->Unit(benchmark::kMillisecond);

void BM_LotterySpinFrame(benchmark::State& state) {
    Lobby lobby;
    lobby.manager->ShowViewUI(UIViewType::UIMainView, nullptr);
    lobby.Frame();
    lobby.manager->OpenPopView(UIViewType::UILotteryView);
    lobby.Frame();
    UILotteryView* wheel = UILotteryView::getMe();
    if (!wheel) {
        state.SkipWithError("no lottery view");
        return;
    }
    // The backend's prize arrives: the wheel spins toward it. The spin starts
    // again short of its end (outside the count), so no frame claims the prize.
    const CallResult prize = CallResult::Parse(R"({"code":"0","lottery_id":"6"})", true);
    auto restart = [&] {
        if (!wheel->mSpinning || wheel->lotteryRotateNumImg >= wheel->lotteryRotateNum - 10) wheel->OnDrawAnswer(prize);
    };
    for (int i = 0; i < 600; ++i) {
        restart();
        lobby.Frame();
    }
    long long allocs = 0;
    for (auto _ : state) {
        restart();
        long long before = bench_support::Allocations();
        lobby.Frame();
        allocs += bench_support::Allocations() - before;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LotterySpinFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
