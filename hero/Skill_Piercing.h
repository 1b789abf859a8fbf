#pragma once
// Hero projectiles pass through enemies.
#include "hero/Skill.h"

class Skill_Piercing : public Skill {
    ENGINE_TYPE(Skill_Piercing, Skill)
public:
};
