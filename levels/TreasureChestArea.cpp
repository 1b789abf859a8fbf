/*
 * Prepares a chest's reward at start and, when the area fires, plays the animation and sound and
 * hands the reward out; a missing part is skipped.
 */
#include "levels/TreasureChestArea.h"

#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "foundation/SFX.h"

void TreasureChestArea::Reflect(engine::TypeBuilder<TreasureChestArea>& t) {
    t.field("m_rewardTemplate", &TreasureChestArea::m_rewardTemplate)
        .field("m_animator", &TreasureChestArea::m_animator)
        .field("m_openSFX", &TreasureChestArea::m_openSFX);
}
ENGINE_REGISTER(TreasureChestArea);

void TreasureChestArea::Start() { m_reward = RewardManager::InstantiateReward(m_rewardTemplate.get(), transform()); }

void TreasureChestArea::OnTriggered() {
    // Sets the once-only flag itself instead of calling the base method, so later entries stop in
    // OnTriggerEnter.
    m_triggered = true;
    if (engine::Animation* animator = m_animator.get()) animator->Play();
    if (SFX* sound = m_openSFX.get()) sound->Play();
    if (RewardRandom* reward = m_reward.get()) reward->AddPendingReward(true);
}
