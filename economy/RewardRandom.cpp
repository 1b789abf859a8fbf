/*
 * Rolls each sibling reward on the object against its drop chance and forwards queueing to the
 * winners. The roll happens at the first AddPendingReward; m_rewardsDrawn then keeps the same
 * result for later calls.
 */
#include "economy/RewardRandom.h"

#include "economy/Attributes.h"
#include "engine/Log.h"
#include "foundation/RandomUtils.h"

ENGINE_REGISTER(RewardRandom);

void RewardRandom::DrawRewards() {
    m_rewards.clear();
    m_shuffledRewards.clear();
    for (GameReward* reward : GetComponents<GameReward>()) {
        // This table is itself a GameReward, so the component search returns it too.
        if (reward == this) continue;
        // A second drop table on the object would draw this one back in without end.
        if (dynamic_cast<RewardRandom*>(reward)) {
            engine::Debug::LogError("RewardRandom: " + gameObject()->name() + " holds a second random reward; it is skipped");
            continue;
        }
        m_rewards.emplace_back(reward);
    }
    // LootDrop is a percentage: at 20 the boost is 1.2, and a DropChance of 0.25 becomes 0.3.
    const float boost = 1.f + Attributes::LootDrop / 100.f;
    for (const auto& reward : m_rewards)
        if (RandomUtils::Range(0.f, 1.f) <= reward->DropChance * boost) m_shuffledRewards.push_back(reward);
    m_rewardsDrawn = true;
}

void RewardRandom::AddPendingReward(bool withSfx) {
    if (!m_rewardsDrawn) DrawRewards();
    for (const auto& reward : m_shuffledRewards)
        if (reward) reward->AddPendingReward(withSfx);
}
