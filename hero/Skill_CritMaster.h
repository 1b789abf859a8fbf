#pragma once
// More critical chance.
#include "hero/Skill.h"

class Skill_CritMaster : public Skill {
    ENGINE_TYPE(Skill_CritMaster, Skill)
public:
    // Percent per owned point.
    static constexpr float CritChanceAddition = 20.f;
};
