// One frame of a run with 100 hero projectiles in flight against 20 enemies.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchShots.h"
#include <vector>

#include "combat/Destroyable.h"
#include "economy/Attributes.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "foundation/GameManager.h"
#include "foundation/Layers.h"
#include "hero/Projectile_Straight.h"

namespace {
using namespace engine;

constexpr int kProjectiles = 100;
constexpr int kEnemies = 20;

struct Arena {
    Projectile_Straight* shot = nullptr;
    std::vector<Ref<Projectile>> flying;
    int next = 0;

    void Build() {
        EngineReset::ResetAll();
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        shot = benchshots::MakeShotTemplate(750.f, 2.f);
        for (int i = 0; i < kEnemies; ++i) {
            auto* e = GameObject::Create("Enemy");
            e->set_layer(Layers::EnemyIndex);
            // Five columns and four rows: x runs from -8 to 8 and z from 12 to 24. Enemy 7, for
            // example, stands at x = 2 * 4 - 8 = 0, z = 12 + 1 * 4 = 16.
            e->transform()->set_position({static_cast<float>(i % 5) * 4.f - 8.f, 0, 12.f + static_cast<float>(i / 5) * 4.f});
            e->AddComponent<SphereCollider>()->set_radius(0.5f);
            auto* d = e->AddComponent<Destroyable>();
            d->MaxHealth = 1e12f;
            d->Initialize(Team::Ally, 0.f);
            d->Team = Team::Enemy;
            // Shots are fired with an attack value of 1, so with this much health the enemies
            // outlast the run and the number of targets stays the same from frame to frame.
            d->SetHP(1e12f, 1e12f);
        }
        flying.resize(kProjectiles);
        for (int i = 0; i < 3; ++i) Player::Step();
    }
    // Keeps 100 shots out: each ended one is fired again from the pool.
    void TopUp() {
        // After Build every slot is empty, so the first call fires all of them at once; later
        // calls refill only slots whose shot is gone or marked to be destroyed.
        for (auto& f : flying) {
            if (f && !f->m_willDestroy) continue;
            // Spreads the firing points over 41 steps of 0.4 across the enemies' width: shot 0
            // starts at x = -8, shot 20 at 0, shot 40 at 8, and shot 41 is back at -8.
            const float x = static_cast<float>(next++ % 41) * 0.4f - 8.f;
            Projectile* p = shot->Instantiate({x, 0, 0}, Quat::Identity());
            p->Initialize(Vec3::forward, AttackData::GetData(Team::Ally, 1.f, 0.f, DamageSourceType::Ranged), nullptr);
            f = p;
        }
    }
};

void BM_CombatFrame(benchmark::State& state) {
    Arena arena;
    arena.Build();
    // Warm the pool and every list until shots have both hit and timed out.
    for (int i = 0; i < 300; ++i) {
        arena.TopUp();
        Player::Step();
    }
    // Read after the warm-up, so filling the pool and growing the lists are not charged to the
    // measured frames.
    const long long before = g_allocations.load();
    for (auto _ : state) {
        arena.TopUp();
        Player::Step();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) / frames);
    EngineReset::ResetAll();
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
