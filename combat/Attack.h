#pragma once
// Base of the attack primitives a character's attack state performs.
#include "combat/Team.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

class Destroyable;

class Attack : public engine::MonoBehaviour {
    ENGINE_TYPE(Attack, engine::MonoBehaviour)
public:
    virtual void Perform(Team team);
    virtual void Perform(Destroyable* target, const engine::Vector3& dir);
    virtual void StopAttackSequence();
    static void Reflect(engine::TypeBuilder<Attack>&) {}
};
