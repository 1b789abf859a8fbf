#pragma once
// Base of the battle and boss arenas, its start trigger and its camera box.
#include "engine/Math.h"
#include "engine/Reflection.h"

class Enemy;
class Arena_CameraLimits;

class Arena : public engine::MonoBehaviour {
    ENGINE_TYPE(Arena, engine::MonoBehaviour)
public:
    enum class STATE { Pending = 0, Active = 1, Completed = 2 };

    engine::Ref<Arena_CameraLimits> CameraLimits;

    // Finds the camera box; a pending arena arms its start trigger.
    virtual void Initialize(STATE state);
    virtual void OnArenaStart() {}
    virtual void OnArenaEnd() {}
    virtual void AddEnemy(Enemy*) {}
    virtual void OnEnemyKilled(Enemy*) {}
};

class Arena_StartTrigger : public engine::MonoBehaviour {
    ENGINE_TYPE(Arena_StartTrigger, engine::MonoBehaviour)
public:
    engine::Ref<Arena> m_arena;
    bool m_activated = false;

    void Initialize(Arena* arena);
    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<Arena_StartTrigger>& t);
};

class Arena_CameraLimits : public engine::MonoBehaviour {
    ENGINE_TYPE(Arena_CameraLimits, engine::MonoBehaviour)
public:
    engine::Vector2 m_boxArea{5.f, 5.f};

    // Half-extents (x, z) around the object, scaled by its local scale.
    engine::Vector2 GetLimits() const;

    static void Reflect(engine::TypeBuilder<Arena_CameraLimits>& t);
};
