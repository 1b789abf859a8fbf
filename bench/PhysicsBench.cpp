// One fixed step of a busy arena: 300 moving rigid bodies, then 2,000 overlap-sphere queries.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <random>
#include <vector>

#include "engine/Physics.h"
#include "engine/Player.h"

using namespace engine;

namespace {

// Measures a physics step and sphere queries in a walled arena, together and apart. Arena builds
// the same kind of scene for each benchmark: a floor, four walls, 300 rigid bodies and 2,000 fixed
// query points. Step sets new velocities and simulates once; the queries then run over the probes.
// The engine's world is shared by the whole process, so Arena resets it on construction and again
// on destruction, and two arenas must not be alive at once.
struct Arena {
    std::vector<Rigidbody*> bodies;
    std::vector<Vector3> probes;
    Arena() {
        EngineReset::ResetAll();
        GameObject* floor = GameObject::Create("floor");
        floor->set_layer(13);
        floor->transform()->set_position({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->set_size({80, 1, 80});
        for (int i = 0; i < 4; ++i) {
            GameObject* wall = GameObject::Create("wall");
            // Walls 0 and 1 stand at x = -40 and 40, walls 2 and 3 at z = -40 and 40. The sizes
            // below follow the same split, so each wall runs 80 units along its side.
            wall->transform()->set_position({i < 2 ? (i ? 40.f : -40.f) : 0.f, 1, i >= 2 ? (i == 3 ? 40.f : -40.f) : 0.f});
            wall->AddComponent<BoxCollider>()->set_size(i < 2 ? Vector3(1, 2, 80) : Vector3(80, 2, 1));
        }
        // The fixed seed repeats the same layout on every run, which keeps timings comparable.
        // Bodies and probes draw from one generator, so changing the number of bodies also moves
        // every probe.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-35.f, 35.f);
        for (int i = 0; i < 300; ++i) {
            GameObject* g = GameObject::Create("enemy");
            // Every third body goes on layer 8 and the others on layer 10, which makes 100 and
            // 200. The query mask 1024 | 256 is bits 10 and 8, so it selects both groups and
            // leaves out the floor on layer 13.
            g->set_layer(i % 3 == 0 ? 8 : 10);
            g->transform()->set_position({u(rng), 0.5f, u(rng)});
            if (i % 2) g->AddComponent<SphereCollider>()->set_radius(0.5f);
            else g->AddComponent<CapsuleCollider>()->set_height(1.f);
            // Every fifth body, 60 in all, gets a second collider that is a trigger, so the
            // queries, which ask for triggers too, have some to meet.
            if (i % 5 == 0) g->AddComponent<SphereCollider>()->set_isTrigger(true);
            auto* rb = g->AddComponent<Rigidbody>();
            rb->set_constraints(RigidbodyConstraints::FreezeRotation);
            bodies.push_back(rb);
        }
        for (int i = 0; i < 2000; ++i) probes.push_back({u(rng), 0.5f, u(rng)});
        // 50 steps of 0.02 make one simulated second, so the bodies' first contacts fall outside
        // the timing.
        for (int i = 0; i < 50; ++i) Physics::Simulate(0.02f);
    }
    ~Arena() { EngineReset::ResetAll(); }
    // Every body walks in a slow circle, as chasing enemies do, then one fixed step.
    void Step(int step) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            // The angle grows by 0.05 radians a step, so a full circle takes about 126 steps.
            // Adding the index gives neighbouring bodies different headings.
            float a = static_cast<float>(step + static_cast<int>(i)) * 0.05f;
            Vector3 v = bodies[i]->velocity();
            // The vertical speed is carried over, so steering doesn't cancel falling or contact
            // response.
            bodies[i]->set_velocity({3.f * std::cos(a), v.y, 3.f * std::sin(a)});
        }
        Physics::Simulate(0.02f);
    }
};

void BM_FixedStepWithOverlaps(benchmark::State& state) {
    Arena arena;
    std::array<Collider*, 100> buffer{};
    int step = 0;
    int64_t found = 0;
    for (auto _ : state) {
        ++step;
        arena.Step(step);
        for (const Vector3& p : arena.probes) found += Physics::OverlapSphereNonAlloc(p, 2.f, buffer, 1024 | 256, QueryTriggerInteraction::Collide);
    }
    benchmark::DoNotOptimize(found);
    // Averages over iterations and the 2,000 probes: 12,000 hits in two iterations give 3 per
    // query. The 2000.0 must match the number of probes that Arena makes.
    state.counters["hits/query"] = static_cast<double>(found) / (static_cast<double>(state.iterations()) * 2000.0);
}
BENCHMARK(BM_FixedStepWithOverlaps)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The combined workload with each half timed inside the loop (step then queries, as above).
void BM_FixedStepWithOverlapsSplit(benchmark::State& state) {
    Arena arena;
    std::array<Collider*, 100> buffer{};
    int step = 0;
    int64_t found = 0;
    double stepSeconds = 0, querySeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        ++step;
        auto t0 = Clock::now();
        arena.Step(step);
        // One reading ends the step and starts the queries, so no time falls between the two
        // halves.
        auto t1 = Clock::now();
        for (const Vector3& p : arena.probes) found += Physics::OverlapSphereNonAlloc(p, 2.f, buffer, 1024 | 256, QueryTriggerInteraction::Collide);
        auto t2 = Clock::now();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        querySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(found);
    const double n = static_cast<double>(state.iterations());
    // Seconds summed over the run become milliseconds per iteration: 0.5 s over 100 iterations is
    // 5 ms.
    state.counters["step_ms"] = stepSeconds * 1e3 / n;
    state.counters["queries_ms"] = querySeconds * 1e3 / n;
}
BENCHMARK(BM_FixedStepWithOverlapsSplit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The two halves apart, to see where the time goes.
void BM_FixedStepOnly(benchmark::State& state) {
    Arena arena;
    int step = 0;
    for (auto _ : state) {
        ++step;
        arena.Step(step);
    }
}
BENCHMARK(BM_FixedStepOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_OverlapQueriesOnly(benchmark::State& state) {
    Arena arena;
    std::array<Collider*, 100> buffer{};
    int64_t found = 0;
    // Nothing is stepped here, so the bodies stay where the warm-up left them and each iteration
    // repeats the same queries.
    for (auto _ : state)
        for (const Vector3& p : arena.probes) found += Physics::OverlapSphereNonAlloc(p, 2.f, buffer, 1024 | 256, QueryTriggerInteraction::Collide);
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapQueriesOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
