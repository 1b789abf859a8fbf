#pragma once
// An on-hit effect of a projectile.
#include "engine/Math.h"
#include "engine/Reflection.h"

class AttackData;
class Destroyable;
class Projectile;

class ProjectileEffect : public engine::MonoBehaviour {
    ENGINE_TYPE(ProjectileEffect, engine::MonoBehaviour)
public:
    virtual void Initialize(Projectile* projectile);
    virtual void Perform(Destroyable* target, const engine::Vector3& hitPos, const AttackData& aData);
};
