#pragma once
// More damage.
#include "hero/Skill.h"

class Skill_AttackBoost : public Skill {
    ENGINE_TYPE(Skill_AttackBoost, Skill)
public:
    // Percent per owned point, authored.
    float DamageAddition = 0.f;
    static void Reflect(engine::TypeBuilder<Skill_AttackBoost>& t);
};
