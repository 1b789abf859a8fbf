#pragma once
// The headshot skill: a chance to fell an enemy at once.
#include "hero/Skill.h"

class Skill_Headshot : public Skill {
    ENGINE_TYPE(Skill_Headshot, Skill)
public:
    // Percent per owned point, authored.
    float HeadshotChance = 0.f;
    static void Reflect(engine::TypeBuilder<Skill_Headshot>& t);
};
