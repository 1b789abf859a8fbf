#include "combat/EnemySpawnArea.h"

#include "foundation/Placeholder.h"

engine::Vector3 EnemySpawnArea::GetPosition() const {
    placeholder::NotBuilt("EnemySpawnArea::GetPosition");
    return transform()->position();
}

void EnemySpawnArea::SpawnEnemy(const engine::Vector3&) { placeholder::NotBuilt("EnemySpawnArea::SpawnEnemy"); }

ENGINE_REGISTER(EnemySpawnArea);
