#pragma once
// A drop table: draws once among the other rewards on its object and queues
// the drawn ones, again each time it is queued.
#include <vector>

#include "economy/GameReward.h"
#include "engine/Object.h"

class RewardRandom : public GameReward {
    ENGINE_TYPE(RewardRandom, GameReward)
public:
    std::vector<engine::Ref<GameReward>> m_rewards;
    std::vector<engine::Ref<GameReward>> m_shuffledRewards;
    bool m_rewardsDrawn = false;

    void AddPendingReward(bool withSfx) override;

    static void Reflect(engine::TypeBuilder<RewardRandom>&) {}

private:
    void DrawRewards();
};
