#pragma once
// A hit spreads projectiles to other enemies.
#include "hero/Skill.h"

class Skill_Ricochet_Spread : public ProjectileSkill {
};
