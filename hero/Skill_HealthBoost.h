#pragma once
// More maximum health and a heal per point.
#include "hero/Skill.h"

class Skill_HealthBoost : public Skill {
    ENGINE_TYPE(Skill_HealthBoost, Skill)
public:
    static constexpr float MaxHPAdditionPercent = 25.f;
    static constexpr float HealPercent = 35.f;

    void AddPassiveAttributes() override;
};
