#pragma once
// A group of enemies spawned together.
#include "engine/Reflection.h"

class EnemySpawnGroup : public engine::MonoBehaviour {
    ENGINE_TYPE(EnemySpawnGroup, engine::MonoBehaviour)
public:
    void ActivateOpenWorld();
};
