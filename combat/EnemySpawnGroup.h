#pragma once
// The spawn points under one object: one random world enemy per point in the
// open world, or a chosen enemy at the first N points of a battle arena.
#include <vector>

#include "engine/Reflection.h"
#include "engine/Routine.h"

class BattleArena;
class EnemySpawner;

class EnemySpawnGroup : public engine::MonoBehaviour {
    ENGINE_TYPE(EnemySpawnGroup, engine::MonoBehaviour)
public:
    enum class TYPE { OpenWorld = 0, BattleArena = 1 };
    static constexpr float kSpawnDelay = 1.f;
    static constexpr float kInitDelay = 0.25f;

    engine::Ref<::BattleArena> m_battleArena;
    bool m_activated = false;
    std::vector<engine::Ref<EnemySpawner>> m_spawners;
    int m_spawnCount = 0;
    engine::Ref<engine::GameObject> m_enemyTemplate;
    TYPE m_type = TYPE::OpenWorld;

    int SpawnerCount();
    void SetType(TYPE type) { m_type = type; }
    void InitializeBattleArena(::BattleArena* arena, engine::GameObject* enemyTemplate, int count);
    void ActivateOpenWorld();
    void ActivateBattleArena(::BattleArena* arena);
    void CreateSpawnIndicators();

    static void Reflect(engine::TypeBuilder<EnemySpawnGroup>& t);

private:
    void CollectSpawners();
    engine::Routine OpenWorldSpawn();
    bool m_collected = false;
};
