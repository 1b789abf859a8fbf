#pragma once
// Faster attacks: each point adds to the attack speed stat.
#include "hero/Skill.h"

class Skill_AttackSpeedBoost : public Skill {
    ENGINE_TYPE(Skill_AttackSpeedBoost, Skill)
public:
    float SpeedAddition = 0.f;

    void AddPassiveAttributes() override;
    static void Reflect(engine::TypeBuilder<Skill_AttackSpeedBoost>& t);
};
