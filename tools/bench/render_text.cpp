// Text on the 2D layer: 2,000 CJK glyphs laid out (wrapped in a box) and turned
// into quads per frame, once the glyph atlas holds them.

#include "platform/core/Log.h"
#include "platform/render/Canvas.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string CjkText(int glyphs) {
    // A rotating set of common characters, with the punctuation the game's texts use.
    const char* pool[] = {"竞", "技", "场", "英", "雄", "技", "能", "攻", "击", "防", "御", "血", "量", "金", "币",
                          "钻", "石", "奖", "励", "任", "务", "签", "到", "商", "城", "，", "。", "！"};
    std::string s;
    for (int i = 0; i < glyphs; ++i) s += pool[i % 28];
    return s;
}

void BM_CjkText2000(benchmark::State& state) {
    rt::SetLogLevel(rt::LogLevel::Warn);
    rt::render::CanvasBatcher canvas(true);
    std::string error;
    if (!canvas.InitFont(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Twenty labels of 100 glyphs, wrapped in boxes like dialog texts.
    const std::string label = CjkText(100);
    rt::TextStyle style;
    style.size = 22;
    style.wrap = true;
    auto frame = [&] {
        canvas.BeginFrame(540, 960);
        for (int i = 0; i < 20; ++i) canvas.DrawText(label, {10, static_cast<float>(i) * 46.0f, 520, 46}, style);
    };
    frame();  // warms the atlas
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(canvas.vertices().data());
    }
    state.counters["quads"] = static_cast<double>(canvas.vertices().size() / 6);
    state.counters["batches"] = static_cast<double>(canvas.commands().size());
}
BENCHMARK(BM_CjkText2000)->Unit(benchmark::kMicrosecond);

void BM_MeasureCjk2000(benchmark::State& state) {
    rt::SetLogLevel(rt::LogLevel::Warn);
    rt::render::CanvasBatcher canvas(false);  // the null renderer's canvas
    std::string error;
    if (!canvas.InitFont(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string text = CjkText(2000);
    rt::TextStyle style;
    style.size = 22;
    canvas.MeasureText(text, style, 520);
    for (auto _ : state) benchmark::DoNotOptimize(canvas.MeasureText(text, style, 520));
}
BENCHMARK(BM_MeasureCjk2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
