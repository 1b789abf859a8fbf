/*
 * Creates an enemy at a spawn point and turns it toward the hero. InstantiateEnemy settles which
 * template to use, copies it and calls FaceHero; the caller must initialise the result and handle
 * null.
 */
#include "combat/EnemySpawner.h"

#include "combat/Enemy.h"
#include "engine/Log.h"
#include "foundation/Log.h"
#include "hero/PlayerIngame.h"

void FaceHero(engine::Transform* t, const engine::Vector3& from) {
    const PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero || !t) return;
    engine::Vector3 n = hero->transform()->position() - from;
    // Dropping the height difference keeps the enemy upright when the hero stands higher or lower.
    n.y = 0.f;
    // A hero straight above or below gives no horizontal direction, and normalising a zero vector
    // would give an invalid rotation, so the old one stays.
    if (glm::length(n) < 1e-5f) return;
    t->set_rotation(engine::Quat::LookRotation(glm::normalize(n)));
}

void EnemySpawner::Start() {
    // Destroyed separately because the preview need not be a child of this object.
    if (m_enemyPreview) engine::World::Destroy(m_enemyPreview.get());
    for (engine::Transform* child : transform()->children()) engine::World::Destroy(child->gameObject());
}

Enemy* EnemySpawner::InstantiateEnemy(const engine::GameObject* enemyTemplate) {
    if (m_predefinedEnemyTemplate) enemyTemplate = m_predefinedEnemyTemplate.get();
    if (!enemyTemplate) {
        Log::Print(Log::SOURCE::LevelCreation, "Enemy template missing on spawner " + gameObject()->name(),
                   Log::LOGTYPE::Error);
        return nullptr;
    }
    const engine::Vector3 p = transform()->position();
    engine::GameObject* copy = engine::World::Instantiate(enemyTemplate, p, engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    FaceHero(copy->transform(), p);
    Enemy* enemy = copy->GetComponent<Enemy>();
    if (!enemy) engine::Debug::LogError("Spawned template " + enemyTemplate->name() + " has no Enemy");
    return enemy;
}

void EnemySpawner::Reflect(engine::TypeBuilder<EnemySpawner>& t) {
    t.field("m_predefinedEnemyTemplate", &EnemySpawner::m_predefinedEnemyTemplate)
        .field("m_enemyPreview", &EnemySpawner::m_enemyPreview);
}

ENGINE_REGISTER(EnemySpawner);
