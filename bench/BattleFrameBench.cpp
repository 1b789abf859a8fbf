// One frame of a battle: enemies chasing the hero on the navigation mesh while hero shots fly.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <cmath>
#include <vector>

#include "combat/CharacterState.h"
#include "combat/CharacterStateController.h"
#include "combat/Enemy.h"
#include "economy/Attributes.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "foundation/GameManager.h"
#include "foundation/Layers.h"
#include "hero/Projectile_Straight.h"

namespace {
using namespace engine;

struct Battle {
    const Projectile_Straight* shot = nullptr;
    GameObject* hero = nullptr;
    std::vector<Ref<Enemy>> enemies;
    std::vector<Ref<CharacterState_Walk>> walks;
    // A slot's shot and the flight it was fired on: the pool hands a spent shot to the next firing.
    struct Slot {
        Ref<Projectile> shot;
        uint32_t flight = 0;
        bool InFlight() const { return shot && !shot->m_willDestroy && shot->Flight() == flight; }
    };
    std::vector<Slot> flying;
    int next = 0;
    int frame = 0;
    int perFrame = 0;

    void Build(int enemyCount, int projectiles) {
        EngineReset::ResetAll();
        Attributes::ResetState();
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        GameObject* floor = GameObject::Create("Floor");
        floor->set_layer(Layers::GroundIndex);
        floor->transform()->set_position({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->set_size({40, 1, 60});
        floor->AddComponent<NavMeshSurface>();
        NavMesh::UpdateIfDirty();
        hero = GameObject::Create("Hero");

        // The hero's arrow as shipped, its trail included.
        const auto* arrow = Resources::Load<GameObject>("Templates/Projectiles/Arrow");
        shot = arrow ? arrow->GetComponent<Projectile_Straight>() : nullptr;

        const auto* tmpl = Resources::Load<GameObject>("Templates/Enemies/Enemy_Slime");
        const int columns = 20;
        for (int i = 0; i < enemyCount; ++i) {
            const float x = static_cast<float>(i % columns) * 1.9f - 18.f;
            const float z = 8.f + static_cast<float>(i / columns) * 2.f;
            GameObject* e = World::Instantiate(tmpl, {x, 0, z}, Quat::Identity());
            auto* enemy = e->GetComponent<Enemy>();
            enemy->Initialize(Team::Enemy, 0.f);
            enemy->SetHP(1e12f, 1e12f);
            enemies.emplace_back(enemy);
            walks.emplace_back(e->GetComponentInChildren<CharacterState_Walk>(true));
        }
        flying.resize(static_cast<size_t>(projectiles));
        const double lifetimeFrames = (shot ? shot->m_lifetime : 1.f) / Player::frameDuration();
        perFrame = static_cast<int>(std::ceil(projectiles / lifetimeFrames));
        // The pool holds a shot for every slot, so a steady frame instantiates none.
        if (shot) {
            std::vector<GameObject*> warm;
            for (int i = 0; i < projectiles; ++i)
                if (Projectile* p = shot->Instantiate({0, -50, 0}, Quat::Identity())) warm.push_back(p->gameObject());
            for (GameObject* g : warm) GameManager::Instance()->Pool.Free(g);
        }
        for (int i = 0; i < 3; ++i) Player::Step();
        for (const auto& e : enemies)
            if (e && e->States) e->States->SetState(CharacterStateController::STATE::Move);
    }
    // The hero circles the middle; every enemy's walk state follows it.
    void Chase() {
        ++frame;
        const float a = static_cast<float>(frame) * 0.02f;
        hero->transform()->set_position({6.f * std::cos(a), 0, -10.f + 6.f * std::sin(a)});
        const Vector3 target = hero->transform()->position();
        for (const auto& w : walks)
            if (w) w->SetTarget(target);
    }
    // Fires into free shot slots from the hero in a fan, at the steady rate that keeps every slot
    // in flight over a shot's lifetime (a burst of all of them at once would fly as one cluster).
    void TopUp() {
        const Vector3 from = hero->transform()->position() + Vector3(0, 1, 0);
        int budget = perFrame;
        for (auto& f : flying) {
            if (budget == 0) break;
            if (f.InFlight()) continue;
            --budget;
            const float angle = static_cast<float>(next++ % 61) * 0.05f - 1.5f;
            Projectile* p = shot->Instantiate(from, Quat::Identity());
            if (!p) return;
            p->Initialize({std::sin(angle), 0, std::cos(angle)},
                          AttackData::GetData(Team::Ally, 1.f, 0.f, DamageSourceType::Ranged), nullptr);
            f = {p, p->Flight()};
        }
    }
    int Flying() const {
        int n = 0;
        for (const auto& f : flying) n += f.InFlight();
        return n;
    }
    // Enemies whose agent is on, on the surface and walking.
    int Chasing() const {
        int n = 0;
        for (const auto& e : enemies) {
            auto* agent = e ? e->GetComponent<NavMeshAgent>() : nullptr;
            n += agent && agent->enabled() && agent->isOnNavMesh() && e->States &&
                 e->States->GetStateEnum(e->States->CurrentState.get()) == CharacterStateController::STATE::Move;
        }
        return n;
    }
};

void BM_BattleFrame(benchmark::State& state) {
    Battle battle;
    battle.Build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!battle.shot) {
        state.SkipWithError("no arrow template");
        return;
    }
    // Past one shot lifetime, so the shots in flight are spread along their paths, and on until five
    // lifetimes allocate nothing (every pooled shot has flown, every kept list and pool has reached the
    // size the battle needs: the enemies close in and the shots meet them for some thousand frames) or
    // forty lifetimes passed: the frames measured are the battle's steady ones.
    const int lifetime = static_cast<int>(battle.shot->m_lifetime / Player::frameDuration());
    int warmUp = 0, quiet = 0;
    for (long long seen = g_allocations.load(); warmUp < lifetime + 30 || (quiet < 5 * lifetime && warmUp < 40 * lifetime);) {
        battle.Chase();
        battle.TopUp();
        Player::Step();
        ++warmUp;
        const long long now = g_allocations.load();
        quiet = now == seen ? quiet + 1 : 0;
        seen = now;
    }
    const long long before = g_allocations.load();
    for (auto _ : state) {
        battle.Chase();
        battle.TopUp();
        Player::Step();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) / frames);
    state.counters["chasing"] = battle.Chasing();
    state.counters["flying"] = battle.Flying();
    state.counters["warm_up_frames"] = warmUp;
    EngineReset::ResetAll();
}
// A set number of frames: the larger battle is not stationary (the enemies pile on the hero as it
// goes on), so a run timed to a minimum would measure a later, busier battle the quicker it is.
BENCHMARK(BM_BattleFrame)
    ->Args({60, 300})
    ->Args({200, 1000})
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
