/*
 * Waits for the Died event of the Destroyable on the same object and answers it with a short
 * delayed routine that creates the listed objects nearby. Enabling subscribes and disabling
 * unsubscribes, with m_subscribed recording whether a subscription is held. Copies that are
 * enemies are initialized first and then given the arenas of the dying enemy, if it has a
 * behaviour to read them from.
 */
#include "combat/SplitToObjectsOnDeath.h"

#include "combat/Destroyable.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "engine/Navigation.h"
#include "engine/Random.h"
#include "levels/BattleArena.h"
#include "levels/QuestArena.h"

void SplitToObjectsOnDeath::Awake() { m_destroyable = GetComponent<Destroyable>(); }

void SplitToObjectsOnDeath::OnEnable() {
    // Without this check a second enable would subscribe again and overwrite the token needed to
    // remove the first subscription.
    if (!m_destroyable || m_subscribed) return;
    m_subscribed = m_destroyable;
    m_diedToken = m_destroyable->Died.Subscribe([this](Destroyable* d) { OnDied(d); });
}

void SplitToObjectsOnDeath::OnDisable() { Unsubscribe(); }

void SplitToObjectsOnDeath::Unsubscribe() {
    if (Destroyable* d = m_subscribed.get()) d->Died.Unsubscribe(m_diedToken);
    m_subscribed = nullptr;
}

// Dropping the subscription after starting the routine means a repeated Died event does not split
// the actor twice.
void SplitToObjectsOnDeath::OnDied(Destroyable*) {
    StartRoutine(Split());
    Unsubscribe();
}

engine::Vector3 SplitToObjectsOnDeath::GetSurroundingPosition() const {
    const engine::Vector2 c = engine::Random::insideUnitCircle();
    // The offset is horizontal and keeps the body's height: radius 2 and a drawn point of (0.5,
    // -0.5) give an offset of (1, 0, -1).
    const engine::Vector3 p = transform()->position() + engine::Vector3(c.x * m_spawnRadius, 0.f, c.y * m_spawnRadius);
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(p, hit, m_spawnRadius, 1)) return hit.position;
    // Nothing walkable around the drawn point: the ground nearest the body, so the copy can walk.
    if (engine::NavMesh::SamplePosition(transform()->position(), hit, kMeshSnapDistance, 1)) return hit.position;
    return p;
}

engine::Routine SplitToObjectsOnDeath::Split() {
    co_await engine::WaitForSeconds(kSplitDelay);
    const Enemy* self = GetComponent<Enemy>();
    EnemyBehaviour* selfBehaviour = self ? const_cast<Enemy*>(self)->Behaviour() : nullptr;
    for (const auto& templ : m_spawnObjects) {
        if (!templ) continue;
        engine::GameObject* copy = engine::World::Instantiate(templ.get(), GetSurroundingPosition(), transform()->rotation());
        Enemy* enemy = copy->GetComponent<Enemy>();
        // Objects that are not enemies stay as created, with no team or arena.
        if (!enemy) continue;
        enemy->Initialize(::Team::Enemy, kInitDelay);
        if (!selfBehaviour) continue;
        if (EnemyBehaviour* behaviour = enemy->Behaviour()) {
            // A copy arriving after its arena was cleared stays unbound: it cannot keep a finished arena open.
            ::BattleArena* arena = selfBehaviour->BattleArena.get();
            if (arena && arena->State != Arena::STATE::Completed) behaviour->SetBattleArena(arena);
            behaviour->SetQuestArena(selfBehaviour->QuestArena.get());
        }
    }
}

void SplitToObjectsOnDeath::Reflect(engine::TypeBuilder<SplitToObjectsOnDeath>& t) {
    t.field("m_spawnObjects", &SplitToObjectsOnDeath::m_spawnObjects)
        .field("m_spawnRadius", &SplitToObjectsOnDeath::m_spawnRadius);
}

ENGINE_REGISTER(SplitToObjectsOnDeath);
