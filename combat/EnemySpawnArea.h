#pragma once
// An area that summons enemies into its battle arena.
#include "engine/Math.h"
#include "engine/Reflection.h"

class EnemySpawnArea : public engine::MonoBehaviour {
    ENGINE_TYPE(EnemySpawnArea, engine::MonoBehaviour)
public:
    engine::Vector3 GetPosition() const;
    void SpawnEnemy(const engine::Vector3& position);

    static void Reflect(engine::TypeBuilder<EnemySpawnArea>&) {}
};
