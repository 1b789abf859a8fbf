#include "economy/RewardManager.h"

#include "economy/RewardRandom.h"

RewardRandom* RewardManager::InstantiateReward(const RewardRandom* reward, engine::Transform* t) {
    if (!reward || !t) return nullptr;
    return engine::World::Instantiate(reward, t->position(), engine::Quaternion(1, 0, 0, 0), t);
}
