/*
 * Holds queued rewards and pays them out in one timed sequence. AddPendingReward stores each
 * reward with its grant and clears m_delivered, which lets Update start DeliverSequence; that
 * raises _OnDeliverRewards, waits briefly, then runs the stored grants and adds the summed
 * experience. ForceDeliverSequence raises the same event but leaves the queue as it is.
 */
#include "economy/RewardManager.h"

#include "economy/RewardRandom.h"
#include "economy/Rewards.h"
#include "economy/XPLevels.h"
#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/SaveLevelInProgress.h"
#include "hero/PlayerIngame.h"
#include "combat/Character.h"
#include "hero/PlayerRangeDetection.h"

ENGINE_REGISTER(RewardManager);

RewardRandom* RewardManager::InstantiateReward(const RewardRandom* reward, engine::Transform* t) {
    if (!reward || !t) return nullptr;
    return engine::World::Instantiate(reward, t->position(), engine::Quaternion(1, 0, 0, 0), t);
}

void RewardManager::AddPendingReward(GameReward* reward) {
    if (!reward) return;
    // The grant is fetched while the reward object still exists; DeliverSequence runs this copy
    // and does not touch the object.
    m_pendingRewards.push_back({engine::Ref<GameReward>(reward), reward->PendingGrant()});
    // Experience is summed apart from the grants, so rewards of 5 and 10 reach XPLevels as one
    // AddXP(15).
    if (auto* xp = dynamic_cast<RewardXP*>(reward)) m_pendingXP += xp->Count;
    m_delivered = false;
}

bool RewardManager::HeroHasTarget() const {
    // A missing hero or detection counts as no target, so delivery is not held up by it.
    PlayerIngame* hero = PlayerIngame::Instance();
    return hero && hero->Detection && hero->Detection->NearestCharacter;
}

void RewardManager::Update() {
    if (m_delivered || m_pendingRewards.empty() || HeroHasTarget()) return;
    if (GameManager::SceneMode() == GameManager::SCENEMODE::Battle) return;
    // Set before the routine starts; otherwise each frame of the wait would start another
    // delivery.
    m_delivered = true;
    m_deliverSequence = StartRoutine(DeliverSequence());
}

engine::Routine RewardManager::DeliverSequence() {
    co_await engine::WaitForSeconds(kDeliverDelay);
    _OnDeliverRewards.Invoke();
    co_await engine::WaitForSeconds(kGrantDelay);
    // Taken out first: whatever a grant queues waits for the next delivery.
    std::vector<PendingReward> granting;
    granting.swap(m_pendingRewards);
    for (const PendingReward& pending : granting)
        if (pending.grant) pending.grant();
    if (m_pendingXP > 0) {
        const int xp = m_pendingXP;
        // Cleared before AddXP, so experience queued by a listener during that call is kept.
        m_pendingXP = 0;
        if (XPLevels* levels = XPLevels::Instance()) levels->AddXP(xp);
        else engine::Debug::LogError("RewardManager: no run levels in the scene; " + std::to_string(xp) + " experience is lost");
    }
    Save::LevelInProgress::SaveXP();
    m_deliverSequence = {};
}

void RewardManager::ForceDeliverRewards() { StartRoutine(ForceDeliverSequence()); }

engine::Routine RewardManager::ForceDeliverSequence() {
    co_await engine::WaitForSeconds(kForcedDeliverDelay);
    _OnDeliverRewards.Invoke();
}
