#pragma once
// A battle arena of a room.
#include "levels/Arena.h"

class Enemy;

class BattleArena : public Arena {
    ENGINE_TYPE(BattleArena, Arena)
public:
    void Initialize(STATE state) override;
    virtual void AddEnemy(Enemy* enemy);
};
