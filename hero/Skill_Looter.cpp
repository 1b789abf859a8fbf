/*
 * Spawns a reward from the template at the projectile's transform once the base class has handled
 * a hit, and marks it as pending; with no projectile or no template nothing spawns.
 */
#include "hero/Skill_Looter.h"

#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "hero/Projectile.h"

void Skill_Looter::Reflect(engine::TypeBuilder<Skill_Looter>& t) { t.field("m_rewardTemplate", &Skill_Looter::m_rewardTemplate); }

void Skill_Looter::Perform(Destroyable* target) {
    ProjectileSkill::Perform(target);
    ::Projectile* projectile = Projectile.get();
    if (!projectile || !m_rewardTemplate) return;
    if (RewardRandom* reward = RewardManager::InstantiateReward(m_rewardTemplate.get(), projectile->transform()))
        reward->AddPendingReward(false);
}
