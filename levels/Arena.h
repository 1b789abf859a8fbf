#pragma once
// Base of the battle and boss arenas.
#include "engine/Reflection.h"

class Enemy;

class Arena : public engine::MonoBehaviour {
    ENGINE_TYPE(Arena, engine::MonoBehaviour)
public:
    enum class STATE { Pending = 0, Active = 1, Completed = 2 };
    virtual void Initialize(STATE state);
    virtual void OnArenaStart() {}
    virtual void OnArenaEnd() {}
    virtual void AddEnemy(Enemy*) {}
    virtual void OnEnemyKilled(Enemy*) {}
};
