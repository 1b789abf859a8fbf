#pragma once
// A hit bounces the projectile to another enemy.
#include "hero/Skill.h"

class Skill_Ricochet : public ProjectileSkill {
};
