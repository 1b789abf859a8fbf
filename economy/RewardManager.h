#pragma once
// The run's reward queue.
#include "engine/GameObject.h"

class RewardRandom;

class RewardManager {
public:
    // A copy of the reward template's object at t's position, without rotation, as a child of t.
    static RewardRandom* InstantiateReward(const RewardRandom* reward, engine::Transform* t);
};
