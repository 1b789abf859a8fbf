/*
 * Pays out a harvestable object once and then removes it. Start prepares the reward from its
 * template, a touch by the hero or a direct call leads to Harvest, and the harvested flag blocks
 * repeats during the delay before destruction.
 */
#include "levels/HarvestableArea.h"

#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "foundation/SFX.h"
#include "foundation/VFX.h"
#include "hero/PlayerIngame.h"

ENGINE_REGISTER(HarvestableArea);

void HarvestableArea::Reflect(engine::TypeBuilder<HarvestableArea>& t) {
    t.field("m_destroyDelay", &HarvestableArea::m_destroyDelay)
        .field("m_harvestVFX", &HarvestableArea::m_harvestVFX)
        .field("m_content", &HarvestableArea::m_content)
        .field("m_rewardTemplate", &HarvestableArea::m_rewardTemplate)
        .field("m_harvestSFX", &HarvestableArea::m_harvestSFX);
}

void HarvestableArea::Start() {
    if (m_rewardTemplate) m_reward = RewardManager::InstantiateReward(m_rewardTemplate.get(), transform());
}

void HarvestableArea::OnTriggerEnter(engine::Collider* other) {
    if (m_harvested || !other || !other->gameObject()) return;
    // The search goes up through the parents, so a collider on a child object of the hero counts
    // too.
    if (other->gameObject()->GetComponentInParent<PlayerIngame>(true)) Harvest();
}

void HarvestableArea::Harvest() {
    // The blast and a touch can land in one frame: the second finds the flag set.
    if (m_harvested) return;
    m_harvested = true;
    if (SFX* sound = m_harvestSFX.get()) sound->Play();
    if (VFX* vfx = m_harvestVFX.get()) {
        // Detached with its world placement kept, so that destroying this object does not take the
        // effect with it.
        vfx->transform()->SetParent(nullptr, true);
        vfx->Play();
    }
    if (RewardRandom* reward = m_reward.get()) reward->AddPendingReward(true);
    engine::World::Destroy(gameObject(), m_destroyDelay);
}
