#pragma once
// A rectangular summon area with a cap on the enemies it tracks.
#include <vector>

#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class Enemy;

class EnemySpawnArea : public engine::MonoBehaviour {
    ENGINE_TYPE(EnemySpawnArea, engine::MonoBehaviour)
public:
    static constexpr float kSpawnDelay = 1.f;
    static constexpr float kInitDelay = 0.5f;
    static constexpr float kMeshSnapDistance = 4.f;

    engine::Ref<engine::GameObject> m_enemyTemplate;
    // Full width (x) and depth (z), centred on the object.
    engine::Vector2 m_area{0.f};
    int m_maxEnemiesAtOnce = 3;
    std::vector<engine::Ref<Enemy>> m_enemies;

    engine::Vector3 GetPosition() const;
    // Ignored at the cap; the cap is tested now, not when the enemy appears.
    void SpawnEnemy(const engine::Vector3& position);

    static void Reflect(engine::TypeBuilder<EnemySpawnArea>& t);

private:
    engine::Routine Spawn(engine::Vector3 position);
};
