#pragma once
// A hit spreads projectiles to other enemies.
#include "hero/ProjectileSkill.h"

class Skill_Ricochet_Spread : public ProjectileSkill {
};
