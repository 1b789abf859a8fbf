#pragma once
// Base of the rewards a run hands out: queued with the run's reward manager,
// granted together when the room is clear.
#include <functional>

#include "engine/Reflection.h"

class GameReward : public engine::MonoBehaviour {
    ENGINE_TYPE(GameReward, engine::MonoBehaviour)
public:
    // The chance of being drawn by a random reward on the same object.
    float DropChance = 1.f;

    // Queues this reward with the run's reward manager; the flag is for the kinds' sounds.
    virtual void AddPendingReward(bool withSfx);
    virtual void GetReward() {}
    // What GetReward would grant, as it stands now, kept apart from this object: a
    // queued reward is still granted after its owner's object is gone. The base
    // calls GetReward while the reward lives.
    virtual std::function<void()> PendingGrant();

    static void Reflect(engine::TypeBuilder<GameReward>& t);
};
