/*
 * Senses the hero for an enemy in two steps. Update keeps the attack and aggro ranges in force up
 * to date, and DetectRange compares them with the hero's distance and leaves the answer in two
 * flags. CanSeePlayer supplies the sight test and is itself bounded by the current aggro range.
 * The current ranges start at 0, so nothing is detected until UpdateRanges has run once.
 */
#include "combat/EnemyRangeDetection.h"

#include <cmath>

#include "combat/CharacterStateController.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "engine/Physics.h"
#include "engine/SphereCastNearFirst.h"
#include "foundation/GameManager.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "levels/BattleArena.h"
#include "levels/QuestArena.h"

namespace {
// How far past the hero's position its colliders can be met: the sight cast is tried that far first.
constexpr float kHeroReach = 3.f;
}  // namespace

void EnemyRangeDetection::Reflect(engine::TypeBuilder<EnemyRangeDetection>& t) {
    t.field("m_raycastLayer", &EnemyRangeDetection::m_raycastLayer)
        .field("m_stretchAggroRange", &EnemyRangeDetection::m_stretchAggroRange)
        .field("m_stretchAttackRangeInBattleArena", &EnemyRangeDetection::m_stretchAttackRangeInBattleArena)
        .field("m_attackRange", &EnemyRangeDetection::m_attackRange)
        .field("m_aggroRange", &EnemyRangeDetection::m_aggroRange);
}
ENGINE_REGISTER(EnemyRangeDetection);

void EnemyRangeDetection::Awake() {
    m_behaviour = GetComponent<EnemyBehaviour>();
    m_stateControl = GetComponent<CharacterStateController>();
}

void EnemyRangeDetection::Update() { UpdateRanges(); }

void EnemyRangeDetection::UpdateRanges() {
    const EnemyBehaviour* b = m_behaviour.get();
    if (b && (b->BattleArena || b->QuestArena)) {
        // Arena enemies reach further: an attack range of 4 becomes 6, or 12 with the stretch
        // flag, and an aggro range of 10 becomes 30 whatever m_stretchAggroRange says.
        m_currentAttackRange = m_attackRange * (m_stretchAttackRangeInBattleArena ? 3.f : 1.5f);
        m_currentAggroRange = m_aggroRange * 3.f;
        return;
    }
    m_currentAttackRange = m_attackRange;
    const PlayerIngame* hero = PlayerIngame::Instance();
    // True only when a hero exists and has no nearest character. In the open world a hero with a
    // target therefore doubles a stretchable aggro range, 10 to 20, and so does the absence of a
    // hero.
    const bool heroWithoutTarget = hero && !(hero->Detection && hero->Detection->NearestCharacter);
    m_currentAggroRange = (!heroWithoutTarget && m_stretchAggroRange) ? m_aggroRange * 2.f : m_aggroRange;
}

void EnemyRangeDetection::DetectRange() {
    // Cleared before the early returns, so a dead hero or the wrong scene mode cannot leave an old
    // detection standing.
    HasPlayerInAggroRange = false;
    HasPlayerInAttackRange = false;
    const PlayerIngame* hero = PlayerIngame::Instance();
    const EnemyBehaviour* b = m_behaviour.get();
    if (!hero || !hero->Alive || !b) return;
    using MODE = GameManager::SCENEMODE;
    const MODE mode = GameManager::SceneMode();
    const bool inBattle = static_cast<bool>(b->BattleArena);
    const bool inQuest = static_cast<bool>(b->QuestArena);
    // An enemy senses only in the scene mode that matches its binding: unbound in Open, battle
    // arena in Battle, quest arena in Quest.
    const bool live = (!inBattle && !inQuest && mode == MODE::Open) || (inBattle && mode == MODE::Battle) ||
                      (inQuest && mode == MODE::Quest);
    if (!live) return;

    const engine::Vector3 own = transform()->position();
    const engine::Vector3 target = hero->transform()->position();
    // Height is checked on its own, so a hero on another floor is ignored even when the straight
    // distance is short; a gap of exactly 3 still passes.
    if (std::abs(own.y - target.y) > kMaxVerticalGap) return;
    const float d = engine::Vec3::Distance(own, target);

    // Both ranges ask the same sight line: it is cast once a step, and only when a range needs it.
    int sight = -1;
    auto sees = [&] {
        if (sight < 0) sight = CanSeePlayer() ? 1 : 0;
        return sight == 1;
    };
    if (d < m_currentAttackRange) {
        const Enemy* enemy = b->Enemy.get();
        // Ranged enemies need distance alone here, while others must also see the hero.
        HasPlayerInAttackRange = (enemy && enemy->AttackType() == Enemy::ATTACKTYPE::Ranged) ? true : sees();
    }
    // The order of the tests saves casts: within 1 unit, or in an arena, sight is not asked for
    // aggro.
    if (d < m_currentAggroRange && (d < 1.f || inBattle || inQuest || sees())) HasPlayerInAggroRange = true;
}

bool EnemyRangeDetection::CanSeePlayer() {
    const PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) return false;
    // Nothing on the sight layers: nothing to see, no cast.
    if (m_raycastLayer == 0 || !(m_currentAggroRange > 0.f)) return false;
    const engine::Transform* t = transform();
    const engine::Vector3 heroAt = hero->transform()->position();
    m_aimDirection = engine::Vec3::Normalized(heroAt - t->position());
    // The cast starts half a unit up and half a unit back, but its direction is taken from the
    // unshifted position, so it runs parallel to the line between the two positions.
    const engine::Vector3 origin = t->position() + engine::Vec3::up * 0.5f - t->forward() * 0.5f;
    engine::RaycastHit hit;
    // For a hero 6 units straight ahead on level ground, the near distance is about 6.5 + 3 = 9.5.
    // Triggers count as hits too.
    if (!engine::SphereCastNearFirst(origin, kSightRadius, m_aimDirection, hit,
                                     engine::Vec3::Distance(origin, heroAt) + kHeroReach, m_currentAggroRange,
                                     m_raycastLayer, engine::QueryTriggerInteraction::Collide))
        return false;
    // The first hit decides: anything else on the sight layers in front of the hero hides it.
    return hit.collider && hit.collider->gameObject()->CompareTag("Player");
}
