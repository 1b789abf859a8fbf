#pragma once
// Pairs of sideways projectiles.
#include "hero/Skill.h"

class Skill_ParallelProjectiles : public Skill {
};
