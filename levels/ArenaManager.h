#pragma once
// The battle arenas of a run.
#include "engine/Object.h"
#include "foundation/SingletonBehaviour.h"

class Arena;

class Enemy;

class ArenaManager : public SingletonBehaviour<ArenaManager> {
public:
    engine::Ref<Arena> CurrentArena;

    void OnEnemyKilled(Enemy* enemy);
    void OnArenaEnd();
};
