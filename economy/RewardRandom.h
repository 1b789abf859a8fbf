#pragma once
// A drop table: draws among the rewards on its object.
#include "engine/Reflection.h"

class RewardRandom : public engine::MonoBehaviour {
    ENGINE_TYPE(RewardRandom, engine::MonoBehaviour)
public:
    virtual void AddPendingReward(bool withSfx);
    static void Reflect(engine::TypeBuilder<RewardRandom>&) {}
};
