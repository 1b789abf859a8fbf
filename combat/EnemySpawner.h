#pragma once
// One spawn point: creates an enemy facing the hero.
#include "engine/Reflection.h"

class Enemy;

class EnemySpawner : public engine::MonoBehaviour {
    ENGINE_TYPE(EnemySpawner, engine::MonoBehaviour)
public:
    // When set, this point always creates this enemy.
    engine::Ref<engine::GameObject> m_predefinedEnemyTemplate;
    engine::Ref<engine::GameObject> m_enemyPreview;

    // Removes the editor preview and every child of the point.
    void Start() override;
    // A copy of the template at the point, facing the hero, not initialised; none without a template.
    Enemy* InstantiateEnemy(const engine::GameObject* enemyTemplate);

    static void Reflect(engine::TypeBuilder<EnemySpawner>& t);
};

// Turns a freshly created enemy to look along the horizontal direction to the hero.
void FaceHero(engine::Transform* t, const engine::Vector3& from);
