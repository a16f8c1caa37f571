// Ray casts and sphere overlaps against an arena of 200 static boxes (walls,
// obstacles, crates, scenery) and 10 fighter capsules, as the battle asks them:
// forward probes with the fighters' movement mask, and skill sweeps of radius 3.
// The "parked" variant adds 600 switched-off pooled copies (effect triggers,
// idle props) spread over the arena, as a long match leaves them: the probes
// must cost the same with them as without.
//
//   bench_physics_queries --benchmark_filter=.   (items_per_second = queries/s)

#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Positions are drawn from -30 to 30 on x and z, a square 60 units wide.
constexpr float kHalfArena = 30.0f;

struct Arena {
    std::unique_ptr<rt::Engine> engine;
    std::vector<glm::vec3> origins, dirs;
    std::vector<float> lengths;
    std::vector<glm::vec3> centres;
    rt::LayerMask moveMask = 0, skillMask = 0;

    explicit Arena(int parked = 0) {
        rt::SetLogLevel(rt::LogLevel::Error);
        rt::SetLogToStderr(false);
        rt::KeyValueStore::SetDefault(std::make_unique<rt::KeyValueStore>(":memory:"));
        engine = std::make_unique<rt::Engine>();
        moveMask = rt::Layers::Mask({"wall_not", "Role", "wall_obstacle", "props", "roguelike", "obstacle_move"});
        skillMask = rt::Layers::Mask({"Role", "obstacle_move"});
        const int boxLayers[] = {rt::Layers::NameToLayer("wall_not"), rt::Layers::NameToLayer("wall_obstacle"),
                                 rt::Layers::NameToLayer("obstacle_move"), rt::Layers::NameToLayer("camera_obstacle"),
                                 0};
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> pos(-kHalfArena, kHalfArena), size(0.8f, 4.0f), yaw(0.0f, 360.0f);
        for (int i = 0; i < 200; ++i) {
            rt::SceneObject* o = engine->CreateObject("box" + std::to_string(i));
            o->setLayer(boxLayers[i % 5]);
            o->transform().setPosition({pos(rng), 0.5f, pos(rng)});
            o->transform().setEulerAngles({0, yaw(rng), 0});
            o->AddComponent<rt::BoxCollider>()->setSize({size(rng), 1.0f + size(rng) * 0.5f, size(rng)});
        }
        for (int i = 0; i < 10; ++i) {
            rt::SceneObject* o = engine->CreateObject("fighter" + std::to_string(i));
            o->setLayer(rt::Layers::NameToLayer("Role"));
            o->transform().setPosition({pos(rng), 0.0f, pos(rng)});
            auto* c = o->AddComponent<rt::CapsuleCollider>();
            c->setCenter({0, 1, 0});
            c->setRadius(0.5f);
            c->setHeight(2.0f);
            o->AddComponent<rt::Rigidbody>()->setKinematic(true);
        }
        std::vector<rt::SceneObject*> pooled;
        for (int i = 0; i < parked; ++i) {
            rt::SceneObject* o = engine->CreateObject("parked" + std::to_string(i));
            pooled.push_back(o);
            o->setLayer(rt::Layers::NameToLayer(i % 2 ? "props" : "Role"));
            o->transform().setPosition({pos(rng), 1.0f, pos(rng)});
            auto* c = o->AddComponent<rt::SphereCollider>();
            c->setRadius(0.6f);
            c->setTrigger(true);
        }
        engine->Run(1, 0.02001f);  // one physics step: everything in place
        // Back in the pool: switched off where they were.
        for (rt::SceneObject* o : pooled) o->SetActive(false);
        engine->Run(1, 0.02001f);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), len(1.5f, 10.0f);
        for (int i = 0; i < 10000; ++i) {
            const float a = angle(rng);
            origins.push_back({pos(rng), 1.0f, pos(rng)});
            dirs.push_back({std::sin(a), 0.0f, std::cos(a)});
            lengths.push_back(len(rng));
        }
        for (int i = 0; i < 1000; ++i) centres.push_back({pos(rng), 1.0f, pos(rng)});
    }
    ~Arena() {
        engine.reset();
        rt::KeyValueStore::SetDefault(nullptr);
    }
};

// One arena at a time (the queries go to the running engine): made again
// when a benchmark wants the other kind.
Arena& World(bool parked = false) {
    static std::unique_ptr<Arena> arena;
    static bool hasParked = false;
    if (!arena || hasParked != parked) {
        arena.reset();
        arena = std::make_unique<Arena>(parked ? 600 : 0);
        hasParked = parked;
    }
    return *arena;
}

// 10,000 forward probes, 1.5 to 10 units long, with the movement mask.
void BM_RaycastMasked(benchmark::State& state) {
    Arena& w = World(state.range(0) != 0);
    int hits = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < w.origins.size(); ++i) {
            auto h = rt::Physics::Raycast(w.origins[i], w.dirs[i], w.lengths[i], w.moveMask);
            hits += h ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.origins.size()));
    state.counters["hit_fraction"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations() * w.origins.size());
}
BENCHMARK(BM_RaycastMasked)->Arg(0)->Arg(1)->ArgNames({"parked"})->Unit(benchmark::kMillisecond);

// The same rays, 40 units long, against every layer: the heavy end.
void BM_RaycastLongAllLayers(benchmark::State& state) {
    Arena& w = World();
    int hits = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < w.origins.size(); ++i) {
            auto h = rt::Physics::Raycast(w.origins[i], w.dirs[i], 40.0f, rt::Layers::kAll);
            hits += h ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.origins.size()));
}
BENCHMARK(BM_RaycastLongAllLayers)->Unit(benchmark::kMillisecond);

// 1,000 sphere overlaps of radius 3 with the skills' mask (fighters, crates).
void BM_OverlapSphereR3(benchmark::State& state) {
    Arena& w = World();
    // One vector serves all queries, so its capacity can be reused; compare
    // BM_OverlapSphereR3Vector.
    std::vector<rt::Collider*> out;
    std::size_t found = 0;
    // Argument 0 searches with the skills' mask, 1 with all layers, which brings in the other
    // boxes.
    const rt::LayerMask mask = state.range(0) ? rt::Layers::kAll : w.skillMask;
    for (auto _ : state) {
        for (const glm::vec3& c : w.centres) found += static_cast<std::size_t>(rt::Physics::OverlapSphere(c, 3.0f, mask, out));
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.centres.size()));
    state.counters["found_per_query"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * w.centres.size());
}
BENCHMARK(BM_OverlapSphereR3)->Arg(0)->Arg(1)->ArgNames({"all_layers"})->Unit(benchmark::kMillisecond);

// The allocating form game code writes most.
void BM_OverlapSphereR3Vector(benchmark::State& state) {
    Arena& w = World();
    std::size_t found = 0;
    for (auto _ : state) {
        // Same centres, radius and mask as BM_OverlapSphereR3 with argument 0, so the gap between
        // the two is the price of returning a new vector per query.
        for (const glm::vec3& c : w.centres) found += rt::Physics::OverlapSphere(c, 3.0f, w.skillMask).size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.centres.size()));
}
BENCHMARK(BM_OverlapSphereR3Vector)->Unit(benchmark::kMillisecond);

// One physics step of the arena (sync, simulate, contacts) with 10 fighters walking.
void BM_PhysicsStep(benchmark::State& state) {
    // Registered last, as it moves the fighters in the shared arena and would otherwise change
    // what the queries above find.
    Arena& w = World();
    std::vector<rt::Rigidbody*> bodies;
    w.engine->FindObjectsOfType(bodies);
    // Only non-kinematic bodies are driven by velocity. Gravity is off because the arena has no
    // floor, and frozen rotation keeps the capsules upright when they bump into boxes.
    for (auto* b : bodies) b->setKinematic(false), b->setUseGravity(false), b->setFreezeRotation(true);
    int i = 0;
    for (auto _ : state) {
        for (auto* b : bodies) {
            // i runs on across bodies and steps, so neighbours head 0.37 rad apart and, with ten
            // bodies, each one turns by 3.7 rad per step. The speed is 3 whatever the angle.
            const float a = static_cast<float>(++i) * 0.37f;
            b->setVelocity({std::sin(a) * 3.0f, 0.0f, std::cos(a) * 3.0f});
        }
        rt::Physics::Step();
    }
    // Makes the fighters kinematic again, but leaves them where the steps took them.
    for (auto* b : bodies) b->setKinematic(true);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
