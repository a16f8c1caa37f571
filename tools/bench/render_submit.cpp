// An arena-sized scene: 300 primitives, 10 animated figures (8 parts each) and
// 500 live particles. Measures the CPU cost of gathering a frame, and, where a
// display is available (xvfb-run), whole frames through the GL renderer.

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Display.h"
#include "platform/render/DrawList.h"
#include "platform/render/Render.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Builds the scene inside the given engine and keeps plain pointers to the objects that move, so
// the engine must outlive it. There are 300 + 10 * 8 = 380 meshes in all.
struct ArenaScene {
    std::vector<rt::SceneObject*> figures;
    std::vector<rt::ParticleEmitter*> emitters;

    explicit ArenaScene(rt::Engine& e) {
        auto* cam = e.CreateObject("Main Camera");
        cam->transform().setPosition({0, 14, -14});
        cam->transform().setEulerAngles({45, 0, 0});
        cam->AddComponent<rt::Camera>();
        auto* sun = e.CreateObject("Sun");
        sun->transform().setEulerAngles({55, -35, 0});
        sun->AddComponent<rt::DirectionalLight>();
        auto* floor = e.CreateObject("Floor");
        floor->transform().setLocalScale({3, 1, 3});
        floor->AddComponent<rt::MeshRenderer>()->SetMesh(rt::Meshes::Find("plane"));
        const char* meshes[] = {"box", "sphere", "cylinder", "cone", "capsule", "torus"};
        // 299 props and the floor make the 300 primitives.
        for (int i = 0; i < 299; ++i) {
            auto* o = e.CreateObject("prop");
            // A grid of 20 columns, 1.5 apart, and 15 rows, 2 apart: prop 47 is column 7, row 2,
            // at x = -4.5, z = -11.
            o->transform().setPosition({static_cast<float>(i % 20) * 1.5f - 15.0f, 0.5f, static_cast<float>(i / 20) * 2.0f - 15.0f});
            auto* r = o->AddComponent<rt::MeshRenderer>();
            // Meshes repeat every 6 props and colours every 7, so a pair of the two recurs only
            // after 42.
            r->SetMesh(rt::Meshes::Find(meshes[i % 6]));
            r->material().setColor({0.3f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.4f, 1});
        }
        for (int f = 0; f < 10; ++f) {
            auto* root = e.CreateObject("figure");
            root->transform().setPosition({static_cast<float>(f) * 2.5f - 12.0f, 0, 4.0f});
            struct Part {
                const char* mesh;
                glm::vec3 pos, size;
            };
            const Part parts[] = {{"capsule", {0, 1.0f, 0}, {0.8f, 0.5f, 0.8f}}, {"sphere", {0, 1.9f, 0}, {0.5f, 0.5f, 0.5f}},
                                  {"box", {-0.5f, 1.2f, 0}, {0.2f, 0.7f, 0.2f}},   {"box", {0.5f, 1.2f, 0}, {0.2f, 0.7f, 0.2f}},
                                  {"box", {-0.2f, 0.4f, 0}, {0.25f, 0.8f, 0.25f}}, {"box", {0.2f, 0.4f, 0}, {0.25f, 0.8f, 0.25f}},
                                  {"cylinder", {0.7f, 1.3f, 0.4f}, {0.08f, 1.2f, 0.08f}}, {"cone", {0, 2.3f, 0}, {0.4f, 0.3f, 0.4f}}};
            for (const Part& p : parts) {
                // Parts are children of the figure's root, so turning the root carries all eight
                // along.
                auto* o = e.CreateObject("part", &root->transform());
                o->transform().setLocalPosition(p.pos);
                auto* r = o->AddComponent<rt::MeshRenderer>();
                r->SetMesh(rt::Meshes::Find(p.mesh));
                // The size goes into the mesh matrix and not the transform, which stays unscaled
                // for Animate to rotate.
                r->SetMeshMatrix(glm::scale(glm::mat4(1.0f), p.size));
            }
            figures.push_back(root);
        }
        for (int i = 0; i < 5; ++i) {
            auto* o = e.CreateObject("fx");
            o->transform().setPosition({static_cast<float>(i) * 4.0f - 8.0f, 1.0f, 0.0f});
            auto* pe = o->AddComponent<rt::ParticleEmitter>();
            pe->playOnAwake = false;
            // No emission over time: the single Emit(100) on each of the 5 emitters fixes the
            // count at 500, so frames stay comparable.
            pe->rate = 0;
            pe->lifetime = {1.0e7f, 1.0e7f};  // alive however long the benchmark runs
            pe->speed = {0.5f, 1.0f};
            pe->Emit(100);
            emitters.push_back(pe);
        }
    }

    // What animation would do each frame: turn every figure part a little.
    void Animate(float t) {
        // t is in seconds: the root turns 40 degrees per second, while each part swings up to 30
        // degrees either way. k shifts the phase from part to part and restarts for each figure,
        // so all figures move alike.
        for (auto* f : figures) {
            f->transform().setLocalEulerAngles({0, t * 40.0f, 0});
            int k = 0;
            for (rt::Transform* c : f->transform().children())
                c->setLocalEulerAngles({std::sin(t * 6.0f + static_cast<float>(k++)) * 30.0f, 0, 0});
        }
        for (auto* e : emitters) e->Simulate(1.0f / 60.0f);
    }
};

// Sorts the caller's samples in place, so their time order is lost. With no samples it adds no
// counters, which also protects the index below.
void ReportPercentiles(benchmark::State& state, std::vector<double>& ms, const char* prefix) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    // Takes the sample at q * n, rounded down and held to the last index: of 150 samples, p50 is
    // index 75 and p99 index 148.
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
    state.counters[std::string(prefix) + "p50_ms"] = at(0.50);
    state.counters[std::string(prefix) + "p99_ms"] = at(0.99);
}

// The percentiles cover BuildDrawList alone, since the clock is read after Animate. The library's
// own time per iteration includes the animation too.
void BM_GatherFrame(benchmark::State& state) {
    rt::SetLogLevel(rt::LogLevel::Warn);
    rt::Engine engine;
    ArenaScene scene(engine);
    engine.Run(1, 1.0f / 60.0f);
    // Reused from frame to frame, as a running renderer would do, so storage it has already grown
    // can serve again.
    rt::render::DrawList list;
    std::vector<double> ms;
    float t = 0;
    for (auto _ : state) {
        scene.Animate(t += 1.0f / 60.0f);
        const auto a = std::chrono::steady_clock::now();
        rt::render::BuildDrawList(list, 540, 960, 2048);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
        benchmark::DoNotOptimize(list.opaque.data());
    }
    state.counters["items"] = static_cast<double>(list.opaque.size());
    // The list holds six entries for each particle, so 3,000 entries mean 500 particles.
    state.counters["particles"] = static_cast<double>(list.particles.size() / 6);
    ReportPercentiles(state, ms, "");
}
BENCHMARK(BM_GatherFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Whole frames in a 540 x 960 window (software GL under Xvfb on this machine).
void BM_WindowFrame(benchmark::State& state) {
    const char* d = std::getenv("DISPLAY");
    // An unset and an empty DISPLAY are treated alike: the benchmark is reported as skipped with a
    // hint, and BM_GatherFrame still gives its result.
    if (!d || !*d) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    rt::SetLogLevel(rt::LogLevel::Warn);
    rt::Engine engine;
    rt::DisplayOptions o;
    // With vsync on, frame times would measure the wait for the screen's refresh and hide the cost
    // of the work.
    o.vsync = false;
    std::string error;
    // Declared after the engine and therefore destroyed before it, as is needed for something
    // attached to it.
    auto display = rt::Display::Open(o, error);
    if (!display) {
        state.SkipWithError(error.c_str());
        return;
    }
    display->Attach(engine);
    ArenaScene scene(engine);
    // Three frames outside the measurement take the first-use costs, which would otherwise distort
    // p99.
    engine.Run(3, 1.0f / 60.0f);
    std::vector<double> submit, frame;
    float t = 0;
    for (auto _ : state) {
        scene.Animate(t += 1.0f / 60.0f);
        engine.Step(1.0f / 60.0f);
        // Read right after Step, so the figures belong to the frame just run. Building and
        // submitting are summed as one cost; frameMs is kept apart as the whole frame.
        submit.push_back(display->stats().buildMs + display->stats().submitMs);
        frame.push_back(display->stats().frameMs);
    }
    // Taken from the last frame only, not averaged.
    state.counters["draw_calls"] = display->stats().drawCalls;
    ReportPercentiles(state, submit, "submit_");
    ReportPercentiles(state, frame, "frame_");
}
// Wall-clock time is used because CPU time of this thread would miss work done, or waited for,
// elsewhere, such as in the display server. The longer minimum time gives p99 more samples.
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
