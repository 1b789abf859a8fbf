#pragma once
// Pairs of diagonal projectiles.
#include "hero/Skill.h"

class Skill_DiagonalProjectiles : public Skill {
    ENGINE_TYPE(Skill_DiagonalProjectiles, Skill)
public:
};
