// Layout and drawing of a lobby-sized interface: about 300 widgets, 40-odd
// text labels and a 50-row virtual list, drawn through the real 2D batcher
// (text laid out with FreeType) and through a canvas that does nothing (the
// toolkit's own share). Also counts heap allocations of a list scroll frame.

// The counting operator new below trips GCC 12's allocation-pairing check, and
// -O3 string building its known false "restrict" warning.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wrestrict"

#include "platform/core/Engine.h"
#include "support/NoCanvas.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/ui/List.h"
#include "platform/ui/Package.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Widgets.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// ---- allocation counter ----------------------------------------------------------

namespace {
// Calls to the replaced operator new from the whole process, on whichever thread they come. The
// benchmarks never reset it: they read it before and after a step and add up the differences.
std::atomic<long long> g_allocs{0};
}

void* operator new(std::size_t n) {
    ++g_allocs;
    // malloc may return null for size zero, so one byte is asked for instead. A null here then
    // means only that memory ran out.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both new operators take memory from malloc, so the four delete forms must hand it back to free.
// Frees are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace rt::ui;

using bench_support::NoCanvas;

// The lobby-like package: panels of icons with captions, a button row and a list.
std::string LobbyPackage() {
    std::string icons[] = {"ThemeIcon_jinbi", "ThemeIcon_zunshi", "HeroIcon_Kalto", "BoxIcon_1", "DuanWei_3",
                           "headIcon_2"};
    std::string children;
    // Two columns of panels: p = 7 lands at x = 360, y = 3 * 115 = 345.
    for (int p = 0; p < 20; ++p) {
        std::string kids = R"({ "type": "Image", "name": "bg", "url": "ui://skin/panel", "color": "#203050", "size": [340, 110] })";
        // Odd icons are Loaders and even ones Images, so both widget kinds are drawn. The sixth
        // starts at 10 + 5 * 52 = 270 and ends at 318, inside the 340-wide panel.
        for (int i = 0; i < 6; ++i) {
            kids += R"(, { "type": ")" + std::string(i % 2 ? "Loader" : "Image") + R"(", "name": "i)" +
                    std::to_string(i) + R"(", "url": "ui://skin/)" + icons[i] + R"(", "xy": [)" +
                    std::to_string(10 + i * 52) + R"(, 10], "size": [48, 48] })";
        }
        kids += R"(, { "type": "Label", "name": "caption", "text": "英雄等级 )" + std::to_string(p) +
                R"(", "xy": [10, 64], "size": [320, 40], "fontSize": 26, "outline": 2 })";
        // Only the first panel goes without a leading comma. The loops below write one before each
        // entry, which is valid JSON because panels already stand in front of them.
        children += (p ? "," : "") + std::string(R"({ "name": "p)") + std::to_string(p) + R"(", "xy": [)" +
                    std::to_string((p % 2) * 360) + "," + std::to_string((p / 2) * 115) + R"(], "size": [340, 110],
                     "children": [)" + kids + "] }";
    }
    // Five buttons to a row: b = 7 lands at x = 2 * 144 = 288, y = 1160 + 60 = 1220.
    for (int b = 0; b < 10; ++b) {
        children += R"(, { "url": "ui://lobby/Btn", "name": "b)" + std::to_string(b) + R"(", "xy": [)" +
                    std::to_string((b % 5) * 144) + "," + std::to_string(1160 + (b / 5) * 60) +
                    R"(], "size": [140, 56], "title": "按钮)" + std::to_string(b) + R"(" })";
    }
    for (int g = 0; g < 46; ++g) {
        children += R"(, { "type": "Graph", "name": "g)" + std::to_string(g) + R"(", "shape": ")" +
                    std::string(g % 2 ? "ellipse" : "rect") + R"(", "color": "#ffffff20", "xy": [)" +
                    std::to_string((g % 12) * 60) + "," + std::to_string(1100 + (g / 12) * 14) + R"(], "size": [50, 10] })";
    }
    // Fifty rows of 100 with gaps of 8 take 5392 units against a view of 700, so most rows lie
    // outside it at any moment.
    children += R"(, { "type": "List", "name": "list", "xy": [20, 420], "size": [680, 700], "defaultItem": "ui://lobby/Row", "lineGap": 8 })";
    return R"({ "name": "lobby", "components": {
      "Btn": { "extends": "Button", "size": [140, 56], "children": [
        { "type": "Image", "name": "bg", "url": "ui://skin/button", "color": "#3a8ee6", "size": [140, 56], "fill": "both" },
        { "type": "Label", "name": "title", "size": [140, 56], "fontSize": 24, "align": "center", "valign": "middle" } ] },
      "Row": { "extends": "Button", "size": [680, 100], "children": [
        { "type": "Image", "name": "bg", "url": "ui://skin/panel", "color": "#2c3e66", "size": [680, 100] },
        { "type": "Loader", "name": "icon", "xy": [10, 10], "size": [80, 80] },
        { "type": "Label", "name": "title", "xy": [100, 10], "size": [400, 40], "fontSize": 30 },
        { "type": "Label", "name": "count", "xy": [100, 54], "size": [400, 36], "fontSize": 24 },
        { "type": "Image", "name": "badge", "url": "ui://skin/circle", "color": "#f5b731", "xy": [620, 30], "size": [40, 40] } ] },
      "Main": { "size": [720, 1280], "children": [ )" +
           children + "] } } }";
}

// Fixture for the benchmarks: the constructor loads the packages, builds the view and puts it on
// the stage, and the destructor undoes this. It cannot be copied or moved, which keeps the this
// captured by the item renderer valid.
struct Lobby {
    std::unique_ptr<rt::Engine> engine;
    std::unique_ptr<Widget> root;
    // Points into the tree owned by root, so it is valid only while root is.
    List* list = nullptr;
    std::vector<std::string> titles, counts, icons;
    int widgets = 0, labels = 0;

    Lobby() {
        rt::SetLogLevel(rt::LogLevel::Error);
        engine = std::make_unique<rt::Engine>();
        rt::Screen::width = 720;
        rt::Screen::height = 1280;
        Packages::AddPackage("skin/skin");
        auto j = rt::ParseJsonObject(LobbyPackage());
        Packages::AddPackageFromJson(*j);
        root = Packages::CreateObject("lobby", "Main");
        list = static_cast<Panel*>(root.get())->GetChild<List>("list");
        const char* names[] = {"ThemeIcon_jinbi", "ThemeIcon_zunshi", "BoxIcon_2", "SkinIcon_Kalto_skin02"};
        // Row texts and icon addresses are built once here, so the renderer only passes on stored
        // strings and builds none itself during the counted frames.
        for (int i = 0; i < 50; ++i) {
            titles.push_back("第" + std::to_string(i + 1) + "名 玩家昵称" + std::to_string(i * 7));
            counts.push_back("段位积分 " + std::to_string(1000 - i * 13));
            icons.push_back(Packages::URL("skin", names[i % 4]));
        }
        // Set before setNumItems, so the renderer is in place when the list gets its rows. The
        // index must stay below 50, the size of the three vectors.
        list->itemRenderer = [this](int index, Widget* item) {
            auto* p = static_cast<Panel*>(item);
            p->GetChild("title")->setText(titles[static_cast<std::size_t>(index)]);
            p->GetChild("count")->setText(counts[static_cast<std::size_t>(index)]);
            p->GetChild("icon")->setIcon(icons[static_cast<std::size_t>(index)]);
        };
        list->setNumItems(50);
        Stage::Get().AddRoot(root.get());
        // Runs after the list has its row count, so row items already in the tree are included.
        Count(root.get());
    }
    ~Lobby() {
        // The stage was given a bare pointer, so the root leaves it before being destroyed. The
        // engine, created before the view, goes last.
        Stage::Get().RemoveRoot(root.get());
        root.reset();
        Stage::Get().Reset();
        Packages::RemoveAll();
        rt::SetCanvas(nullptr);
        engine.reset();
    }
    // Walks the tree depth first. Hidden widgets count as widgets; a label counts as such only if
    // its own flag is visible, whatever its parents' state.
    void Count(Widget* w) {
        ++widgets;
        if (dynamic_cast<Label*>(w) && w->visible()) ++labels;
        if (auto* p = dynamic_cast<Panel*>(w)) {
            for (const auto& c : p->children()) Count(c.get());
        }
    }
};

// Shared by both frame benchmarks and kept between runs, so a run starts from wherever the
// previous one stopped.
float g_scroll = 0;
// Moves by 9 units and jumps back to the top once past the end. With a maxScroll of 4692, position
// 4689 is used and the next step, 4698, becomes 0.
void ScrollStep(List* list) {
    g_scroll += 9.0f;
    if (g_scroll > list->maxScroll()) g_scroll = 0;
    list->setScrollPos(g_scroll);
}

void BM_LobbyFrame_Batcher(benchmark::State& state) {
    Lobby lobby;
    rt::render::CanvasBatcher canvas(true);
    rt::SetCanvas(&canvas);
    // Warm up over a whole scroll of the list: glyph cache, image loads, and
    // each item's text capacity; from then on a frame should allocate nothing.
    for (int i = 0; i < 1200; ++i) {
        canvas.BeginFrame(720, 1280);
        Stage::Get().Draw(canvas);
        ScrollStep(lobby.list);
    }
    long long allocs = 0;
    for (auto _ : state) {
        // Starting the batcher's frame is timed, but it comes before the counter is read, so its
        // allocations stay out of the figure.
        canvas.BeginFrame(720, 1280);
        long long before = g_allocs.load();
        ScrollStep(lobby.list);
        Stage::Get().Advance(1.0f / 60.0f);
        Stage::Get().Draw(canvas);
        allocs += g_allocs.load() - before;
    }
    state.counters["widgets"] = lobby.widgets;
    state.counters["labels"] = lobby.labels;
    state.counters["listItemsMade"] = lobby.list->ItemsCreated();
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LobbyFrame_Batcher)->Unit(benchmark::kMicrosecond);

// Takes the same steps as the batcher benchmark with drawing calls that do nothing. The gap
// between the two timings is roughly the cost of batching and text layout.
void BM_LobbyFrame_ToolkitOnly(benchmark::State& state) {
    Lobby lobby;
    NoCanvas canvas;
    rt::SetCanvas(&canvas);
    for (int i = 0; i < 1200; ++i) {
        Stage::Get().Draw(canvas);
        ScrollStep(lobby.list);
    }
    long long allocs = 0;
    for (auto _ : state) {
        long long before = g_allocs.load();
        ScrollStep(lobby.list);
        Stage::Get().Advance(1.0f / 60.0f);
        Stage::Get().Draw(canvas);
        allocs += g_allocs.load() - before;
    }
    state.counters["widgets"] = lobby.widgets;
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LobbyFrame_ToolkitOnly)->Unit(benchmark::kMicrosecond);

// Building the whole tree from the package (a view opening).
void BM_LobbyBuild(benchmark::State& state) {
    // Package loading happens here, outside the timing. The loop times creating a tree and also
    // destroying it, since w goes out of scope within the iteration.
    Lobby lobby;
    for (auto _ : state) {
        auto w = Packages::CreateObject("lobby", "Main");
        benchmark::DoNotOptimize(w.get());
    }
}
BENCHMARK(BM_LobbyBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
