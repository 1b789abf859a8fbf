#pragma once
// Wider blasts for the area damage of projectiles.
#include "hero/Skill.h"

class Skill_BlastRadius : public ProjectileSkill {
    ENGINE_TYPE(Skill_BlastRadius, ProjectileSkill)
public:
};
