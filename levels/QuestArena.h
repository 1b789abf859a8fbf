#pragma once
// The boss arena of a level.
#include "hero/IngameCamera.h"
#include "levels/Arena.h"

class QuestArena : public Arena {
    ENGINE_TYPE(QuestArena, Arena)
public:
    // Framing in the arena outside the battle and after it, and during the battle.
    IngameCamera::GameModeParams NonBattleCameraParams;
    IngameCamera::GameModeParams BattleCameraParams;

    void Initialize(STATE state) override;
};
