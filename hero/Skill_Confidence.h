#pragma once
// Stronger heals.
#include "hero/Skill.h"

class Skill_Confidence : public Skill {
    ENGINE_TYPE(Skill_Confidence, Skill)
public:
    // Percent of a heal per owned point.
    static constexpr float HealthBonus = 100.f;
};
