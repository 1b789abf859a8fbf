/*
 * Chooses which enemy the hero aims at and places a marker on it. DetectEnemies drives the work:
 * it moves the marker, picks the range for the scene mode and, unless an attack holds the target,
 * replaces NearestCharacter with the result of GetNearestEnemy. That search gathers colliders in a
 * sphere, filters them by arena membership and state, sorts them by distance and tests reach with
 * a sphere cast. The current target gets a small advantage, so the choice does not flip between
 * two enemies at similar distances.
 */
#include "hero/PlayerRangeDetection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/QuestBoss.h"
#include "levels/BattleArena.h"
#include "economy/PlayerGear.h"
#include "engine/SphereCastNearFirst.h"
#include "foundation/GameManager.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerIngame.h"
#include "ui/IngameMarkers.h"

namespace {
// How far past the aim point a target's colliders can be met: the reach cast is tried that far first.
constexpr float kTargetReach = 3.f;
}  // namespace

void PlayerRangeDetection::Reflect(engine::TypeBuilder<PlayerRangeDetection>& t) {
    t.field("m_disableDetection", &PlayerRangeDetection::m_disableDetection)
        .field("m_targetingRange_OpenWorld", &PlayerRangeDetection::m_targetingRange_OpenWorld)
        .field("m_targetingRange_BattleArena", &PlayerRangeDetection::m_targetingRange_BattleArena)
        .field("m_targetingRange_QuestArena", &PlayerRangeDetection::m_targetingRange_QuestArena)
        .field("m_range", &PlayerRangeDetection::m_range)
        .field("m_raycastOriginHeight", &PlayerRangeDetection::m_raycastOriginHeight)
        .field("m_raycastLayer", &PlayerRangeDetection::m_raycastLayer)
        .field("m_targetIndicatorTemplate", &PlayerRangeDetection::m_targetIndicatorTemplate)
        .field("m_raycastNode", &PlayerRangeDetection::m_raycastNode);
}
ENGINE_REGISTER(PlayerRangeDetection);

void PlayerRangeDetection::Awake() {
    // No search stores more than kBufferSize candidates, so neither list has to grow later.
    m_enemies.reserve(kBufferSize);
    m_byDistance.reserve(kBufferSize);
}

void PlayerRangeDetection::Start() {
    engine::GameObject* tmpl = m_targetIndicatorTemplate.get();
    if (!tmpl) return;
    // Placed in the world rather than under the hero, so the marker does not move along with the
    // hero.
    engine::GameObject* marker = engine::World::Instantiate(tmpl, transform()->position(), engine::Quat::Identity());
    m_targetIndicator = marker ? marker->GetComponent<TargetIndicator>() : nullptr;
    if (TargetIndicator* t = m_targetIndicator.get()) t->Hide();
}

bool PlayerRangeDetection::HeroAttacking() const {
    const PlayerIngame* hero = GetComponent<PlayerIngame>();
    const PlayerCharacterIngame* model = hero ? hero->CharacterController.get() : nullptr;
    return model && model->State == PlayerCharacterIngame::STATE::Attack;
}

// The marker is updated before the search, so it shows the target chosen by the previous call.
void PlayerRangeDetection::DetectEnemies() {
    if (TargetIndicator* marker = m_targetIndicator.get()) {
        if (Character* target = NearestCharacter.get()) {
            marker->Show();
            marker->SetPosition(target->transform()->position());
        } else {
            marker->Hide();
        }
    }
    switch (GameManager::SceneMode()) {
        case GameManager::SCENEMODE::Open: m_range = m_targetingRange_OpenWorld; break;
        case GameManager::SCENEMODE::Battle: m_range = m_targetingRange_BattleArena; break;
        case GameManager::SCENEMODE::Quest: m_range = m_targetingRange_QuestArena; break;
        // A scene mode not listed here keeps the range set last.
        default: break;
    }
    // An attack under way keeps its target as long as that target is alive and reachable;
    // otherwise a new search may run even in the middle of the attack. With detection disabled or
    // no weapon equipped, NearestCharacter stays as it was.
    const bool keep = HeroAttacking() && IsCharacterReachable(NearestCharacter.get());
    if (!keep && !m_disableDetection && PlayerGear::EquippedWeapon) NearestCharacter = GetNearestEnemy();
}

Character* PlayerRangeDetection::GetNearestEnemy() {
    m_enemies.clear();
    const engine::Vector3 origin = transform()->position();
    // Colliders beyond the buffer's size are not considered. An enemy with two colliders is listed
    // twice at the same distance, which costs at most a repeated cast.
    const int count = engine::Physics::OverlapSphereNonAlloc(origin, m_range, m_enemyColliders.data(), kBufferSize, kEnemyMask);
    if (count <= 0) return nullptr;
    const GameManager::SCENEMODE mode = GameManager::SceneMode();
    const PlayerIngame* self = GetComponent<PlayerIngame>();
    for (int i = 0; i < count; ++i) {
        engine::Collider* c = m_enemyColliders[static_cast<size_t>(i)];
        if (!c || !c->gameObject()) continue;
        Enemy* enemy = c->gameObject()->GetComponentInParent<Enemy>(true);
        if (!enemy) {
            // Bosses are candidates in every scene mode.
            QuestBoss* boss = c->gameObject()->GetComponentInParent<QuestBoss>(true);
            if (boss && boss->Alive && boss->Targetable) m_enemies.push_back(boss);
            continue;
        }
        // Battle mode accepts only enemies tied to an arena, Open mode only those without one, and
        // Quest mode both. CanBeTargetedAlways skips this filter.
        if (!enemy->CanBeTargetedAlways) {
            const EnemyBehaviour* behaviour = enemy->Behaviour();
            const bool inArena = behaviour && behaviour->BattleArena;
            if (mode == GameManager::SCENEMODE::Battle && !inArena) continue;
            if (mode == GameManager::SCENEMODE::Open && inArena) continue;
        }
        if (enemy->Alive && enemy->Targetable && static_cast<const Destroyable*>(enemy) != self) m_enemies.push_back(enemy);
    }
    if (m_enemies.empty()) return nullptr;

    Character* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    if (Character* current = NearestCharacter.get(); current && IsCharacterReachable(current)) {
        best = current;
        // A current target 10 away counts as 9.5, so a rival at 9.6 does not replace it but a
        // reachable one at 9 does. With no reachable current target the limit stays infinite and
        // each candidate may be tried.
        bestDistance = kKeepFactor * glm::distance(origin, current->transform()->position());
    }
    // The candidates in the height window, nearest first (ties in the order found): the first one closer
    // than the kept target that is reachable wins, and none farther is cast to.
    m_byDistance.clear();
    for (Character* c : m_enemies) {
        const engine::Vector3 p = c->transform()->position();
        // Written as a negated comparison so that a NaN height is rejected too.
        if (!(std::abs(p.y - origin.y) <= kHeightWindow)) continue;
        const float d = glm::distance(origin, p);
        // A NaN distance would break the ordering the sort relies on.
        if (!std::isnan(d)) m_byDistance.emplace_back(d, c);
    }
    std::stable_sort(m_byDistance.begin(), m_byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, c] : m_byDistance) {
        if (d >= bestDistance) break;
        // Enemies closer than kNoCastDistance are taken without a cast. Because the list is
        // sorted, the first success is also the nearest, which saves the remaining casts.
        if (d < kNoCastDistance || IsCharacterReachable(c)) return c;
    }
    if (best) return best;
    // None reachable: the nearest one.
    return m_byDistance.empty() ? nullptr : m_byDistance.front().second;
}

bool PlayerRangeDetection::IsCharacterReachable(Character* character) {
    if (!character || !character->Alive) return false;
    const engine::Vector3 from = transform()->position() + engine::Vector3(0.f, m_raycastOriginHeight, 0.f);
    const engine::Vector3 aimAt = character->HitTarget();
    const engine::Vector3 dir = aimAt - from;
    // Normalising a zero vector would give an undefined direction, so a target exactly at the
    // origin counts as unreachable.
    if (glm::length(dir) <= 0.f) return false;
    m_aimDirection = glm::normalize(dir);
    const engine::Vector3 start = m_raycastNode ? m_raycastNode->position() : from;
    engine::RaycastHit hit;
    // The first length covers the way to the aim point plus kTargetReach, the second the whole
    // range plus kCastExtra. For a target 6 away and a range of 12 these are 9 and 14. Trigger
    // colliders count as hits.
    if (!engine::SphereCastNearFirst(start, kCastRadius, m_aimDirection, hit, glm::distance(start, aimAt) + kTargetReach,
                                     m_range + kCastExtra, m_raycastLayer, engine::QueryTriggerInteraction::Collide))
        return false;
    // The hit only has to carry the Enemy tag, so another enemy standing in the way also passes.
    // Anything else that is hit first, such as a wall on the cast layers, blocks the target.
    return hit.collider && hit.collider->gameObject() && hit.collider->gameObject()->tag() == "Enemy";
}
