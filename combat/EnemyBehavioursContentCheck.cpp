// Enemy behaviour variants as part of the content check: the references each variant acts on.
#include <string>
#include <vector>

#include "combat/Attack.h"
#include "combat/CharacterAnimator.h"
#include "combat/CharacterState.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviours_Approach.h"
#include "combat/EnemyBehaviours_Thrust.h"
#include "combat/EnemyRangeDetection.h"
#include "combat/EnemySpawnArea.h"
#include "engine/ContentCheck.h"
#include "engine/Resources.h"

namespace {
void CheckEnemy(const Enemy* enemy, const std::string& where, std::vector<std::string>& errors) {
    // Collects a message and carries on, so one run reports every problem of an enemy instead of
    // stopping at the first.
    const auto need = [&](bool ok, const std::string& what) {
        if (!ok) errors.push_back(where + ": " + what);
    };
    const CharacterAnimator* animator = enemy->GetComponent<CharacterAnimator>();
    // Takes a pointer to member so one test serves different clip slots. A missing animator counts
    // as a missing clip.
    const auto hasClip = [&](const AnimationClipData CharacterAnimator::*slot) {
        return animator && (animator->*slot).Clip;
    };
    // Stricter than the running game, where Initialize fills an empty slot from a component on the
    // same object.
    if (auto* b = enemy->GetComponent<EnemyBehaviour_Basic>()) need(static_cast<bool>(b->m_rangeDetection), "m_rangeDetection is not set");
    if (auto* b = enemy->GetComponent<EnemyBehaviour_RandomApproach>())
        need(static_cast<bool>(b->m_rangeDetection), "m_rangeDetection is not set");
    if (auto* b = enemy->GetComponent<EnemyBehaviour_RandomApproach_TimedProjectiles>()) {
        need(static_cast<bool>(b->m_rangeDetection), "m_rangeDetection is not set");
        need(static_cast<bool>(b->m_attackProjectiles), "m_attackProjectiles is not set");
    }
    if (auto* b = enemy->GetComponent<EnemyBehaviour_Thrust>()) need(static_cast<bool>(b->m_rangeDetection), "m_rangeDetection is not set");
    if (auto* b = enemy->GetComponent<EnemyBehaviour_Jumper>()) {
        // The jumper has no authored slot for its sensing; Initialize looks the component up on
        // the object, so the component itself is checked.
        need(enemy->GetComponent<EnemyRangeDetection>() != nullptr, "a jumper needs an EnemyRangeDetection");
        // An empty list passes, as the jumper then simply lands without a strike; only unset
        // entries are errors.
        for (const auto& attack : b->m_landAttacks) need(static_cast<bool>(attack), "an entry of m_landAttacks is not set");
    }
    if (auto* b = enemy->GetComponent<EnemyBehaviour_IdleSummonAttackThrust>()) {
        need(static_cast<bool>(b->m_summonSpawner), "m_summonSpawner is not set");
        // Summon() takes its waits from this clip's length, so without it the spawn follows the
        // turn with no wind-up.
        need(hasClip(&CharacterAnimator::m_clipSummon), "the summoner has no summon clip");
        need(hasClip(&CharacterAnimator::m_clipAttackSecondary), "the summoner has no secondary attack clip");
    }
    if (enemy->GetComponent<EnemyBehaviour_AvoidPlayer>()) {
        // Without an appear state the idle clip replaces the awake clip, which then never ends.
        need(enemy->GetComponentInChildren<CharacterState_Appear>(true) != nullptr, "a fleeing enemy needs CharacterState_Appear");
        // AwakenSequence plays this clip and starts the fleeing only once the animator has stopped
        // playing.
        need(hasClip(&CharacterAnimator::m_clipAwake), "a fleeing enemy needs an awake clip");
    }
}

void Check(std::vector<std::string>& errors) {
    for (const std::string& path : engine::Resources::ListFiles("Templates")) {
        auto* root = engine::Resources::Load<engine::GameObject>(path);
        // Paths that do not load as a GameObject are skipped without an error.
        if (!root) continue;
        for (Enemy* enemy : root->GetComponentsInChildren<Enemy>(true))
            CheckEnemy(enemy, path + ": enemy " + enemy->gameObject()->name(), errors);
    }
}

// The comma expression runs Add during static initialization; the true only gives the constant a
// value.
const bool kRegistered = (engine::ContentCheck::Add("Enemy behaviours", Check), true);
}  // namespace
