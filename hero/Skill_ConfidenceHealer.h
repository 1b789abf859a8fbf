#pragma once
// Somewhat stronger heals.
#include "hero/Skill.h"

class Skill_ConfidenceHealer : public Skill {
    ENGINE_TYPE(Skill_ConfidenceHealer, Skill)
public:
    // Percent of a heal per owned point.
    static constexpr float HealthBonus = 20.f;
};
