#pragma once
// A skill copied onto every hero projectile; runs when that projectile hits.
#include "hero/Skill.h"

class Destroyable;
class Projectile;

class ProjectileSkill : public Skill {
public:
    virtual void SetProjectile(Projectile* projectile);
    virtual void Perform(Destroyable* target);
};
