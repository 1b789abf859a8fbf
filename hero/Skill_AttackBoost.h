#pragma once
// More damage.
#include "hero/Skill.h"

class Skill_AttackBoost : public Skill {
    ENGINE_TYPE(Skill_AttackBoost, Skill)
public:
    // Percent per owned point.
    static constexpr float DamageAddition = 35.f;
};
