/*
 * Queues a reward with the RewardManager, or warns and leaves it out when the scene has none, and
 * wraps the grant as a callback for later.
 */
#include "economy/GameReward.h"

#include "economy/RewardManager.h"
#include "engine/Log.h"

void GameReward::Reflect(engine::TypeBuilder<GameReward>& t) { t.field("DropChance", &GameReward::DropChance); }
ENGINE_REGISTER(GameReward);

void GameReward::AddPendingReward(bool) {
    RewardManager* manager = RewardManager::Instance();
    if (!manager) {
        engine::Debug::LogWarning("GameReward: no reward manager in the scene; " + gameObject()->name() + " is not queued");
        return;
    }
    manager->AddPendingReward(this);
}

std::function<void()> GameReward::PendingGrant() {
    // Captures a Ref, not a bare this, so a late call can tell that the object is gone.
    return [self = engine::Ref<GameReward>(this)] {
        if (self) self->GetReward();
    };
}
