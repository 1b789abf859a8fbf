#pragma once
// Hits of hero projectiles may shake loose extra loot.
#include "hero/Skill.h"

class RewardRandom;

class Skill_Looter : public ProjectileSkill {
    ENGINE_TYPE(Skill_Looter, ProjectileSkill)
public:
    engine::Ref<RewardRandom> m_rewardTemplate;

    void Perform(Destroyable* target) override;
    static void Reflect(engine::TypeBuilder<Skill_Looter>& t);
};
