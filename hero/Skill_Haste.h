#pragma once
// Faster movement.
#include "hero/Skill.h"

class Skill_Haste : public Skill {
    ENGINE_TYPE(Skill_Haste, Skill)
public:
    // Percent per owned point.
    static constexpr float SpeedAddition = 30.f;
};
