// Shattering one map crate (six box renderers, a collider and a body, as the
// maps build it): the split, the fragment objects with their renderers,
// colliders and bodies, and the physics step that first simulates them.
// It has to fit well inside one frame.
//
//   bench_shatter_crate   (counter "fragments" = fragments per crate)

#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/shatter/ShatterTool.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <vector>

namespace {

// Measures breaking a crate into fragments, with or without the physics step that follows. World
// sets up an engine with a floor and builds a fresh crate on request; ShatterOneCrate builds and
// settles each crate with the timer paused, times the Shatter call, then clears the fragments with
// the timer paused again. Both benchmarks share that loop and differ only in whether the following
// step is timed.
struct World {
    // Held by pointer so that the log settings and the default key-value store are in place before
    // the engine is made.
    std::unique_ptr<rt::Engine> engine;

    World() {
        rt::SetLogLevel(rt::LogLevel::Error);
        rt::SetLogToStderr(false);
        rt::KeyValueStore::SetDefault(std::make_unique<rt::KeyValueStore>(":memory:"));
        engine = std::make_unique<rt::Engine>();
        rt::SceneObject* floor = engine->CreateObject("floor");
        auto* c = floor->AddComponent<rt::BoxCollider>();
        // One unit thick and centred at -0.5, so its top lies at y = 0, where the crate's
        // underside rests (0.6 - 1.2 / 2 = 0).
        c->setSize({40, 1, 40});
        c->setCenter({0, -0.5f, 0});
    }

    // The size goes into the mesh matrix and not the transform, which carries only position and
    // roll.
    void Part(rt::SceneObject* crate, const glm::vec3& at, const glm::vec3& size, float rollDeg = 0.0f) {
        rt::SceneObject* o = engine->CreateObject("part", &crate->transform());
        o->transform().setLocalPosition(at);
        o->transform().setLocalEulerAngles({0, 0, rollDeg});
        auto* r = o->AddComponent<rt::MeshRenderer>();
        r->SetMesh(rt::MakePrimitive("box"));
        r->SetMeshMatrix(glm::scale(glm::mat4(1.0f), size));
    }

    rt::ShatterTool* Crate() {
        rt::SceneObject* crate = engine->CreateObject("crate_0");
        crate->transform().setPosition({0, 0, 0});
        auto* c = crate->AddComponent<rt::BoxCollider>();
        c->setSize(glm::vec3(1.2f));
        c->setCenter({0, 0.6f, 0});
        auto* rb = crate->AddComponent<rt::Rigidbody>();
        rb->setMass(20.0f);
        rb->setDrag(0.5f);
        Part(crate, {0, 0.6f, 0}, glm::vec3(1.2f));
        // The bands are 1.224 wide against the body's 1.2, so they stand out 0.012 on each side.
        Part(crate, {0, 0.6f, 0}, {1.224f, 0.168f, 1.224f});
        Part(crate, {0, 0.6f, 0}, {0.168f, 1.224f, 1.224f});
        Part(crate, {0, 1.21f, 0}, {1.08f, 0.03f, 1.08f});
        // Two thin planks crossed at plus and minus 45 degrees on the +z face; centred at 0.618
        // and 0.02 deep, they reach from 0.608 to 0.628, just past the bands at 0.612.
        Part(crate, {0, 0.6f, 0.618f}, {0.48f, 0.096f, 0.02f}, 45.0f);
        Part(crate, {0, 0.6f, 0.618f}, {0.48f, 0.096f, 0.02f}, -45.0f);
        return crate->AddComponent<rt::ShatterTool>();
    }
};

void ShatterOneCrate(benchmark::State& state, bool withStep) {
    World world;
    // A fixed seed on every entry lets runs draw the same random sequence.
    rt::Rng().Seed(42);
    double fragments = 0.0;
    std::int64_t crates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt::ShatterTool* tool = world.Crate();
        // Steps the whole crate untimed, so the step after Shatter is the first one to meet the
        // fragments.
        rt::Physics::Step();
        state.ResumeTiming();
        std::vector<rt::SceneObject*> parts = tool->Shatter({0.2f, 0.1f, 0.0f}, {3, 0, 0});
        if (withStep) rt::Physics::Step();
        state.PauseTiming();
        fragments += static_cast<double>(parts.size());
        ++crates;
        // Cleared in each iteration, or old fragments would pile up and slow the later steps.
        for (rt::SceneObject* p : parts) rt::Destroy(p);
        world.engine->Run(1, 0.0f);  // the deferred destruction
        state.ResumeTiming();
    }
    // Mean per crate: 20, 22 and 24 fragments report 22. Zero if the loop never ran.
    state.counters["fragments"] = crates ? fragments / static_cast<double>(crates) : 0.0;
}

void BM_ShatterCrate(benchmark::State& state) { ShatterOneCrate(state, false); }
void BM_ShatterCrateAndFirstStep(benchmark::State& state) { ShatterOneCrate(state, true); }

BENCHMARK(BM_ShatterCrate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShatterCrateAndFirstStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
