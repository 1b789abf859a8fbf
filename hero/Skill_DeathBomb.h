#pragma once
// Fallen enemies explode; the blast lives in SkillManager::OnEnemyKilled.
#include "hero/Skill.h"

class Skill_DeathBomb : public Skill {
    ENGINE_TYPE(Skill_DeathBomb, Skill)
public:
    static constexpr float Radius = 3.2f;
};
