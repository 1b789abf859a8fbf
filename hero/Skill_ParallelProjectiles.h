#pragma once
// Pairs of sideways projectiles.
#include "hero/Skill.h"

class Skill_ParallelProjectiles : public Skill {
    ENGINE_TYPE(Skill_ParallelProjectiles, Skill)
public:
};
