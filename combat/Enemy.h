#pragma once
// An enemy actor.
#include "combat/Team.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"

class Enemy : public engine::MonoBehaviour {
    ENGINE_TYPE(Enemy, engine::MonoBehaviour)
public:
    void Initialize(Team team, float initDelay);
};
