#pragma once
// An enemy's sensing of the hero.
#include "engine/Reflection.h"

class EnemyRangeDetection : public engine::MonoBehaviour {
    ENGINE_TYPE(EnemyRangeDetection, engine::MonoBehaviour)
public:
    bool HasPlayerInAttackRange = false;
    static void Reflect(engine::TypeBuilder<EnemyRangeDetection>&) {}
};
