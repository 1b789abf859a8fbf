/*
 * Lets an area of a room exist by chance and fire once for the hero. OnTriggerEnter filters the
 * colliders and calls the virtual OnTriggered, where the rescue adds its sound, UI, progress and
 * reward.
 */
#include "levels/RoomSpecialArea.h"

#include "economy/Progress.h"
#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "foundation/RandomUtils.h"
#include "foundation/VFX.h"
#include "hero/PlayerIngame.h"
#include "ui/UIAnimations.h"
#include "ui/UI_Ingame.h"

ENGINE_REGISTER(SpecialArea);
ENGINE_REGISTER(RescueArea);

void SpecialArea::Reflect(engine::TypeBuilder<SpecialArea>& t) {
    t.field("m_content", &SpecialArea::m_content).field("m_spawnChance", &SpecialArea::m_spawnChance);
}

void SpecialArea::Initialize() {
    // With a chance of 0.3, a draw of 0.29 keeps the area and 0.3 switches it off.
    if (RandomUtils::Range(0.f, 1.f) >= m_spawnChance) gameObject()->SetActive(false);
}

void SpecialArea::OnTriggerEnter(engine::Collider* other) {
    if (m_triggered || !other || !other->gameObject()) return;
    if (!other->gameObject()->GetComponentInParent<PlayerIngame>(true)) return;
    OnTriggered();
}

// This flag is what makes the area fire once, so an override must call this or set it.
void SpecialArea::OnTriggered() { m_triggered = true; }

void RescueArea::Reflect(engine::TypeBuilder<RescueArea>& t) {
    t.field("m_activationVFX", &RescueArea::m_activationVFX)
        .field("m_rewardRescueTemplate", &RescueArea::m_rewardRescueTemplate);
}

// Created ahead of time, but handed out only in OnTriggered.
void RescueArea::Start() { m_rewardRescue = RewardManager::InstantiateReward(m_rewardRescueTemplate.get(), transform()); }

void RescueArea::OnTriggered() {
    SpecialArea::OnTriggered();
    uianim::PlayGenericSFX(&GenericSFX::VillagerRescued, true);
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnVillagerRescued();
    Progress::OnVillagerSaved();
    if (VFX* vfx = m_activationVFX.get()) vfx->Play();
    if (RewardRandom* reward = m_rewardRescue.get()) reward->AddPendingReward(true);
}
