/*
 * Shows one route of a set, hides the others and wakes the enemies of the one shown. The set has
 * to be initialized first, since only then are the spawn groups gathered that ActivateRoute can
 * wake. Both trigger types end in ActivateRoute: one after the hero enters it, the other after its
 * arena starts or is set up as completed. The normal path waits m_delay seconds, while Bypass acts
 * at once and marks the set so that a later Initialize does nothing.
 */
#include "levels/AlternativeRoute.h"

#include <string>

#include "combat/EnemySpawnGroup.h"
#include "engine/Log.h"
#include "foundation/Layers.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"

ENGINE_REGISTER(AlternativeRoute);
ENGINE_REGISTER(AlternativeRoute::Route);
ENGINE_REGISTER(AlternativeRoute_Trigger);
ENGINE_REGISTER(AlternativeRoute_BattleArenaTrigger);

namespace {
bool IsHero(const engine::Collider* other) {
    // The component is searched up the parents, so a collider on a child object of the hero counts
    // too.
    return other && other->gameObject() && other->gameObject()->GetComponentInParent<PlayerIngame>(true);
}
}  // namespace

// ---- AlternativeRoute::Route ----

void AlternativeRoute::Route::Reflect(engine::TypeBuilder<Route>& t) {
    t.field("Index", &Route::Index).field("Content", &Route::Content);
}

void AlternativeRoute::Route::SetActive(bool active) {
    if (engine::GameObject* content = Content.get()) content->SetActive(active);
}

void AlternativeRoute::Route::Initialize() {
    // Starting from an empty list keeps a repeated call from gathering the groups twice.
    // m_enemiesSpawned is left alone, so a route that has woken its enemies stays spent.
    m_enemySpawnGroups.clear();
    m_collected = true;
    if (engine::GameObject* content = Content.get())
        for (EnemySpawnGroup* group : content->GetComponentsInChildren<EnemySpawnGroup>(true))
            m_enemySpawnGroups.emplace_back(group);
}

void AlternativeRoute::Route::Activate() {
    if (m_enemiesSpawned || !m_collected) return;
    for (const auto& group : m_enemySpawnGroups)
        if (group) group->ActivateOpenWorld();
    m_enemiesSpawned = true;
}

// ---- AlternativeRoute ----

void AlternativeRoute::Reflect(engine::TypeBuilder<AlternativeRoute>& t) {
    t.field("m_initializeOnStart", &AlternativeRoute::m_initializeOnStart).field("m_routes", &AlternativeRoute::m_routes);
}

void AlternativeRoute::Initialize() {
    if (m_bypassed || m_initialized) return;
    m_initialized = true;
    for (Route& route : m_routes) {
        route.SetActive(true);
        route.Initialize();
    }
    if (m_initializeOnStart && !m_routes.empty())
        ActivateRoute(RandomUtils::Range(0, static_cast<int>(m_routes.size())));
}

void AlternativeRoute::ActivateRoute(int index) {
    if (index < 0 || index >= static_cast<int>(m_routes.size())) {
        engine::Debug::LogError("Alternative route " + gameObject()->name() + " has no route " + std::to_string(index));
        return;
    }
    // The index is the position in m_routes, not Route::Index. With three routes and index 1,
    // routes 0 and 2 are hidden, then route 1 is shown and woken; index 3 ends in the error above.
    for (int i = 0; i < static_cast<int>(m_routes.size()); ++i)
        if (i != index) m_routes[static_cast<size_t>(i)].SetActive(false);
    Route& chosen = m_routes[static_cast<size_t>(index)];
    chosen.SetActive(true);
    chosen.Activate();
}

// ---- AlternativeRoute_Trigger ----

void AlternativeRoute_Trigger::Reflect(engine::TypeBuilder<AlternativeRoute_Trigger>& t) {
    t.field("m_alternativeRoute", &AlternativeRoute_Trigger::m_alternativeRoute)
        .field("m_index", &AlternativeRoute_Trigger::m_index)
        .field("m_delay", &AlternativeRoute_Trigger::m_delay)
        .field("m_multiActivatable", &AlternativeRoute_Trigger::m_multiActivatable);
}

void AlternativeRoute_Trigger::Start() { gameObject()->set_layer(Layers::IgnoreRaycastIndex); }

void AlternativeRoute_Trigger::OnTriggerEnter(engine::Collider* other) {
    if (!IsHero(other)) return;
    // With m_multiActivatable each entry of the hero starts another delayed routine, yet the route
    // still spawns its enemies once.
    if (m_activated && !m_multiActivatable) return;
    m_activated = true;
    StartRoutine(ActivateAfterDelay());
}

engine::Routine AlternativeRoute_Trigger::ActivateAfterDelay() {
    // The trigger can be destroyed during the wait, so its members are read only after this
    // reference shows that it still exists.
    engine::Ref<AlternativeRoute_Trigger> self(this);
    co_await engine::WaitForSeconds(m_delay);
    if (!self) co_return;
    if (AlternativeRoute* routes = m_alternativeRoute.get()) routes->ActivateRoute(m_index);
}

// ---- AlternativeRoute_BattleArenaTrigger ----

void AlternativeRoute_BattleArenaTrigger::Reflect(engine::TypeBuilder<AlternativeRoute_BattleArenaTrigger>& t) {
    t.field("m_alternativeRoute", &AlternativeRoute_BattleArenaTrigger::m_alternativeRoute)
        .field("m_index", &AlternativeRoute_BattleArenaTrigger::m_index)
        .field("m_delay", &AlternativeRoute_BattleArenaTrigger::m_delay)
        .field("m_battleArena", &AlternativeRoute_BattleArenaTrigger::m_battleArena);
}

void AlternativeRoute_BattleArenaTrigger::Start() { gameObject()->set_layer(Layers::IgnoreRaycastIndex); }

void AlternativeRoute_BattleArenaTrigger::Activate() {
    if (m_activated) return;
    m_activated = true;
    StartRoutine(ActivateAfterDelay());
}

void AlternativeRoute_BattleArenaTrigger::Bypass() {
    // Keeps a later Activate from starting the delayed routine.
    m_activated = true;
    AlternativeRoute* routes = m_alternativeRoute.get();
    if (!routes) return;
    // The mark comes first, and the set must not have been initialized yet: its groups would then
    // be collected and ActivateRoute would wake them.
    routes->MarkBypassed();
    routes->ActivateRoute(m_index);
}

engine::Routine AlternativeRoute_BattleArenaTrigger::ActivateAfterDelay() {
    engine::Ref<AlternativeRoute_BattleArenaTrigger> self(this);
    co_await engine::WaitForSeconds(m_delay);
    if (!self) co_return;
    if (AlternativeRoute* routes = m_alternativeRoute.get()) routes->ActivateRoute(m_index);
}
