/*
 * Breaks blocks on contact: the trigger component finds the block behind a collider and calls
 * Demolish, which plays effects, queues the reward made in Start and destroys the object.
 */
#include "combat/DestroyableBlock.h"

#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "engine/Physics.h"
#include "foundation/SFX.h"
#include "foundation/VFX.h"

void DestroyableBlock::Reflect(engine::TypeBuilder<DestroyableBlock>& t) {
    t.field("m_vfx", &DestroyableBlock::m_vfx)
        .field("m_sfx", &DestroyableBlock::m_sfx)
        .field("m_destroyObject", &DestroyableBlock::m_destroyObject)
        .field("m_rewardTemplate", &DestroyableBlock::m_rewardTemplate)
        .op("Demolish", &DestroyableBlock::Demolish);
}
ENGINE_REGISTER(DestroyableBlock);

void DestroyableBlock::Start() {
    if (m_rewardTemplate && !m_reward) m_reward = RewardManager::InstantiateReward(m_rewardTemplate.get(), transform());
}

void DestroyableBlock::Demolish() {
    if (m_destroyed) return;
    // Set at once, because the block lingers for kDestroyDelay and further touches would queue the
    // reward again.
    m_destroyed = true;
    // The 10 second delay leaves the effects time to play, while m_destroyObject goes without
    // delay.
    engine::World::Destroy(gameObject(), kDestroyDelay);
    if (m_destroyObject) engine::World::Destroy(m_destroyObject.get());
    if (m_vfx) m_vfx->Play();
    if (m_sfx) m_sfx->Play();
    if (m_reward) m_reward->AddPendingReward(true);
}

ENGINE_REGISTER(DestroyBreakablesOnHit);

void DestroyBreakablesOnHit::Start() {
    engine::Rigidbody* rb = gameObject()->GetComponent<engine::Rigidbody>();
    if (!rb) rb = gameObject()->AddComponent<engine::Rigidbody>();
    // Kinematic, so forces do not push the trigger about.
    rb->set_isKinematic(true);
}

void DestroyBreakablesOnHit::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    if (auto* block = other->GetComponentInParent<DestroyableBlock>(true)) block->Demolish();
}
