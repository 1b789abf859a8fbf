#pragma once
// Hero projectiles pass through enemies.
#include "hero/Skill.h"

class Skill_Piercing : public Skill {
};
