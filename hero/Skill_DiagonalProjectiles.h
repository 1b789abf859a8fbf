#pragma once
// Pairs of diagonal projectiles.
#include "hero/Skill.h"

class Skill_DiagonalProjectiles : public Skill {
};
