/*
 * Revives the hero once, a second after being asked. The count sits in a component on the hero's
 * game object, so it lasts as long as that object.
 */
#include "hero/Skill_LiveTwice.h"

#include "engine/Log.h"
#include "foundation/Extensions.h"
#include "foundation/GenericGameEvents.h"
#include "hero/PlayerIngame.h"
#include "hero/SkillManager.h"

bool Skill_LiveTwice::TryPerform() {
    PlayerIngame* hero = PlayerIngame::Instance();
    SkillManager* manager = SkillManager::Instance();
    if (!hero || !manager) {
        engine::Debug::LogWarning("Skill_LiveTwice: no hero or skill manager to revive with");
        return false;
    }
    m_liveTwiceData = Extensions::AddOrGetComponent<LiveTwiceData>(hero->gameObject());
    if (m_liveTwiceData->ResurrectionCount > 0) return false;
    // Raised before the wait, so a second call during that second is refused.
    m_liveTwiceData->ResurrectionCount += 1;
    // True means the revive is scheduled, not done.
    manager->StartRoutine(ReviveRoutine());
    return true;
}

engine::Routine Skill_LiveTwice::ReviveRoutine() {
    co_await engine::WaitForSeconds(1.f);
    GenericGameEvents::OnRevive();
}
