/*
 * Runs a set of spawn points in one of two ways. In the open world, ActivateOpenWorld starts a
 * single delayed wave with a template for each point. For a battle arena, InitializeBattleArena
 * must first store the template and count, which CreateSpawnIndicators and ActivateBattleArena
 * then read. The list of spawners is gathered on first need and shared by both ways.
 */
#include "combat/EnemySpawnGroup.h"

#include <algorithm>

#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/EnemySpawner.h"
#include "levels/BattleArena.h"
#include "foundation/FXManager.h"
#include "levels/World.h"
#include "levels/WorldManager.h"

void EnemySpawnGroup::CollectSpawners() {
    // A flag, not an empty list, marks the search as done, so a group without spawners is not
    // searched again; spawners added later are not noticed.
    if (m_collected) return;
    m_collected = true;
    m_spawners.clear();
    for (EnemySpawner* spawner : GetComponentsInChildren<EnemySpawner>(true)) m_spawners.emplace_back(spawner);
}

int EnemySpawnGroup::SpawnerCount() {
    CollectSpawners();
    return static_cast<int>(m_spawners.size());
}

void EnemySpawnGroup::InitializeBattleArena(::BattleArena* arena, engine::GameObject* enemyTemplate, int count) {
    m_battleArena = arena;
    m_enemyTemplate = enemyTemplate;
    m_spawnCount = count;
}

void EnemySpawnGroup::ActivateOpenWorld() {
    // m_activated makes the wave a one-time event, however often this is called.
    if (m_type != TYPE::OpenWorld || m_activated) return;
    CollectSpawners();
    if (gameObject()->activeInHierarchy()) StartRoutine(OpenWorldSpawn());
    m_activated = true;
}

engine::Routine EnemySpawnGroup::OpenWorldSpawn() {
    if (FXManager* fx = FXManager::Instance())
        for (const auto& spawner : m_spawners)
            if (spawner) fx->SpawnSpawnIndicator(spawner->transform()->position());
    co_await engine::WaitForSeconds(kSpawnDelay);
    for (const auto& spawner : m_spawners) {
        // Checked again because a spawner may have been destroyed during the wait.
        if (!spawner) continue;
        // A point with its own enemy needs no draw from the world's.
        const World* world = spawner->m_predefinedEnemyTemplate ? nullptr : WorldManager::World();
        engine::GameObject* templ = world ? world->GetRandomEnemyTemplate() : nullptr;
        if (Enemy* enemy = spawner->InstantiateEnemy(templ)) enemy->Initialize(::Team::Enemy, kInitDelay);
    }
}

void EnemySpawnGroup::ActivateBattleArena(::BattleArena* arena) {
    CollectSpawners();
    // With a count of 5 and 3 spawners, 3 are used. A missing spawner still takes its turn, so it
    // is not replaced by a later one.
    const int n = std::min(m_spawnCount, static_cast<int>(m_spawners.size()));
    for (int i = 0; i < n; ++i) {
        EnemySpawner* spawner = m_spawners[static_cast<size_t>(i)].get();
        if (!spawner) continue;
        Enemy* enemy = spawner->InstantiateEnemy(m_enemyTemplate.get());
        if (!enemy) continue;
        enemy->transform()->SetParent(transform(), true);
        enemy->Initialize(::Team::Enemy, kInitDelay);
        if (EnemyBehaviour* behaviour = enemy->Behaviour()) behaviour->SetBattleArena(arena);
    }
}

void EnemySpawnGroup::CreateSpawnIndicators() {
    CollectSpawners();
    FXManager* fx = FXManager::Instance();
    if (!fx) return;
    // Uses the same limit and order as ActivateBattleArena, so the indicators mark the points
    // where its enemies will appear.
    const int n = std::min(m_spawnCount, static_cast<int>(m_spawners.size()));
    for (int i = 0; i < n; ++i)
        if (const auto& spawner = m_spawners[static_cast<size_t>(i)]) fx->SpawnSpawnIndicator(spawner->transform()->position());
}

void EnemySpawnGroup::Reflect(engine::TypeBuilder<EnemySpawnGroup>& t) {
    t.field("m_type", &EnemySpawnGroup::m_type);
}

ENGINE_REGISTER(EnemySpawnGroup);
