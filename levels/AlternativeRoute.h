#pragma once
// Mutually exclusive paths through a room. Either one route is drawn at set-up,
// or all stay shown until the hero commits to one through a route trigger or
// by starting the battle arena the route belongs to. A route wakes its own
// open-world spawn groups once; the room never wakes them.
#include <vector>

#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class EnemySpawnGroup;

class AlternativeRoute : public engine::MonoBehaviour {
    ENGINE_TYPE(AlternativeRoute, engine::MonoBehaviour)
public:
    struct Route {
        ENGINE_RECORD(Route)
    public:
        int Index = 0;
        engine::Ref<engine::GameObject> Content;
        // Collected at set-up, inactive ones included; none before, so a bypassed route spawns nothing.
        std::vector<engine::Ref<EnemySpawnGroup>> m_enemySpawnGroups;
        bool m_enemiesSpawned = false;

        void SetActive(bool active);
        void Initialize();
        // Once, and only after set-up collected the groups.
        void Activate();

        static void Reflect(engine::TypeBuilder<Route>& t);

    private:
        bool m_collected = false;
    };

    bool m_initializeOnStart = false;
    std::vector<Route> m_routes;
    bool m_bypassed = false;
    bool m_initialized = false;

    void Initialize();
    // Shows the route at index alone and wakes it; an index out of range is logged and ignored.
    void ActivateRoute(int index);
    void MarkBypassed() { m_bypassed = true; }

    static void Reflect(engine::TypeBuilder<AlternativeRoute>& t);
};

// Commits its route set to a route when the hero walks in, after a delay.
class AlternativeRoute_Trigger : public engine::MonoBehaviour {
    ENGINE_TYPE(AlternativeRoute_Trigger, engine::MonoBehaviour)
public:
    engine::Ref<AlternativeRoute> m_alternativeRoute;
    int m_index = 0;
    float m_delay = 1.f;
    bool m_multiActivatable = false;
    bool m_activated = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<AlternativeRoute_Trigger>& t);

private:
    engine::Routine ActivateAfterDelay();
};

// On a battle arena: its fight commits the route set to a route; an arena
// created completed in a resumed run bypasses the set.
class AlternativeRoute_BattleArenaTrigger : public engine::MonoBehaviour {
    ENGINE_TYPE(AlternativeRoute_BattleArenaTrigger, engine::MonoBehaviour)
public:
    engine::Ref<AlternativeRoute> m_alternativeRoute;
    int m_index = 0;
    float m_delay = 1.f;
    bool m_activated = false;
    // Authored, not read.
    engine::Ref<engine::GameObject> m_battleArena;

    void Start() override;
    void Activate();
    void Bypass();

    static void Reflect(engine::TypeBuilder<AlternativeRoute_BattleArenaTrigger>& t);

private:
    engine::Routine ActivateAfterDelay();
};
