#pragma once
// A pooled shot.
#include "engine/GameObject.h"

class ProjectileSkill;

class Projectile : public engine::MonoBehaviour {
public:
    // Copies the skill onto this projectile's object and keeps the copy.
    void AddProjectileSkill(ProjectileSkill* skill);
};
