#pragma once
// The run's reward queue: rewards wait until the hero has no target and no
// battle runs, then the pickups fly to the hero and everything is granted.
#include <functional>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class GameReward;
class RewardRandom;

class RewardManager : public SingletonBehaviour<RewardManager> {
    ENGINE_TYPE(RewardManager, engine::MonoBehaviour)
public:
    static constexpr float kDeliverDelay = 1.3f;
    static constexpr float kGrantDelay = 0.3f;
    static constexpr float kForcedDeliverDelay = 1.5f;

    // The moment the pickups fly to the hero.
    static inline engine::Event<> _OnDeliverRewards;

    // A queued reward and what it grants, kept for when its object is gone by then.
    struct PendingReward {
        engine::Ref<GameReward> reward;
        std::function<void()> grant;
    };
    std::vector<PendingReward> m_pendingRewards;
    bool m_delivered = true;
    engine::RoutineHandle m_deliverSequence;
    int m_pendingXP = 0;

    // A copy of the reward template's object at t's position, without rotation, as a child of t.
    static RewardRandom* InstantiateReward(const RewardRandom* reward, engine::Transform* t);

    void AddPendingReward(GameReward* reward);
    // Sends the pickups flying after 1.5 s without granting anything.
    void ForceDeliverRewards();

    void Update() override;

    static void Reflect(engine::TypeBuilder<RewardManager>&) {}

private:
    bool HeroHasTarget() const;
    engine::Routine DeliverSequence();
    engine::Routine ForceDeliverSequence();
};
