/*
 * Summons enemies inside a box for a battle arena. GetPosition offers a random point, and
 * SpawnEnemy checks the cap, shows an indicator and starts the Spawn routine, which creates the
 * enemy after a delay and binds it to the arena. m_enemies ties the two together: Spawn adds to it
 * and the next SpawnEnemy prunes and counts it.
 */
#include "combat/EnemySpawnArea.h"

#include "engine/Navigation.h"

#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/EnemySpawner.h"
#include "engine/Log.h"
#include "foundation/FXManager.h"
#include "foundation/RandomUtils.h"
#include "levels/BattleArena.h"

engine::Vector3 EnemySpawnArea::GetPosition() const {
    return RandomUtils::GetPositionInBox(transform()->position(), engine::Vector3(m_area.x, 0.f, m_area.y));
}

void EnemySpawnArea::SpawnEnemy(const engine::Vector3& position) {
    // References to enemies that are gone are dropped first, or they would keep using up places
    // under the cap.
    std::erase_if(m_enemies, [](const engine::Ref<Enemy>& e) { return !e; });
    if (static_cast<int>(m_enemies.size()) >= m_maxEnemiesAtOnce) return;
    if (FXManager* fx = FXManager::Instance()) fx->SpawnSpawnIndicator(position);
    StartRoutine(Spawn(position));
}

// The position is taken by value because the routine outlives the call, and a reference could
// dangle after the wait.
engine::Routine EnemySpawnArea::Spawn(engine::Vector3 position) {
    co_await engine::WaitForSeconds(kSpawnDelay);
    BattleArena* arena = GetComponentInParent<BattleArena>(true);
    if (!arena) {
        engine::Debug::LogError("Spawn area " + gameObject()->name() + " lies under no battle arena: nothing spawned");
        co_return;
    }
    // Tested after the wait, since the arena may have been completed while the indicator was
    // showing.
    if (arena->State == Arena::STATE::Completed) co_return;
    if (!m_enemyTemplate) {
        engine::Debug::LogError("Spawn area " + gameObject()->name() + " has no enemy template");
        co_return;
    }
    // A point of the box off the walkable ground (a wall, a gap) takes the nearest ground so the enemy can walk.
    engine::NavMeshHit hit;
    // When no ground lies within reach, the point is used unchanged.
    if (engine::NavMesh::SamplePosition(position, hit, kMeshSnapDistance, engine::NavMesh::AllAreas)) position = hit.position;
    engine::GameObject* copy =
        engine::World::Instantiate(m_enemyTemplate.get(), position, engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    Enemy* enemy = copy->GetComponent<Enemy>();
    if (!enemy) {
        engine::Debug::LogError("Spawn area template " + m_enemyTemplate->name() + " has no Enemy");
        co_return;
    }
    enemy->Initialize(::Team::Enemy, kInitDelay);
    m_enemies.emplace_back(enemy);
    FaceHero(copy->transform(), position);
    if (EnemyBehaviour* behaviour = enemy->Behaviour()) behaviour->SetBattleArena(arena);
}

void EnemySpawnArea::Reflect(engine::TypeBuilder<EnemySpawnArea>& t) {
    t.field("m_enemyTemplate", &EnemySpawnArea::m_enemyTemplate)
        .field("m_area", &EnemySpawnArea::m_area)
        .field("m_maxEnemiesAtOnce", &EnemySpawnArea::m_maxEnemiesAtOnce);
}

ENGINE_REGISTER(EnemySpawnArea);
