#pragma once
// The static hub of the game's big flow steps.
#include "engine/Event.h"

class GenericGameEvents {
public:
    static inline engine::Event<> BattleArenaCompleted;
    static inline engine::Event<> GateOpened;
    static inline engine::Event<> LevelCompleted;
    static inline engine::Event<> GameAbandoned;
    static inline engine::Event<> GameOver;

    static void OnLevelStart();
    static void OnGateOpened(bool generateNextRoom);
    static void OnLevelUp();
    static void OnPlayerDeath();
    static void OnRevive();
    static void OnGameOver();
    static void OnGameAbandoned();
    static void DestroyAllProjectiles();
    static void InitializePreviouslySavedValues();
    static void OnSuspend();
};
