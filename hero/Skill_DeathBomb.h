#pragma once
// Fallen enemies explode; the blast lives in SkillManager::OnEnemyKilled.
#include "hero/Skill.h"

class Skill_DeathBomb : public Skill {
    ENGINE_TYPE(Skill_DeathBomb, Skill)
public:
    // Blast radius, authored.
    float Radius = 0.f;
    static void Reflect(engine::TypeBuilder<Skill_DeathBomb>& t);
};
