#pragma once
// Faster movement.
#include "hero/Skill.h"

class Skill_Haste : public Skill {
    ENGINE_TYPE(Skill_Haste, Skill)
public:
    // Percent per owned point, authored.
    float SpeedAddition = 0.f;
    static void Reflect(engine::TypeBuilder<Skill_Haste>& t);
};
