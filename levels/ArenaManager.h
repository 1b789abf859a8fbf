#pragma once
// The battle arenas of a run.
#include "foundation/SingletonBehaviour.h"

class Enemy;

class ArenaManager : public SingletonBehaviour<ArenaManager> {
public:
    void OnEnemyKilled(Enemy* enemy);
};
