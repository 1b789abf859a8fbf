#pragma once
// The difficulty room index of the run and the enemy multipliers and threat
// cap it gives with the current level's Worlds-sheet values.
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class DifficultyManager : public SingletonBehaviour<DifficultyManager> {
    ENGINE_TYPE(DifficultyManager, engine::MonoBehaviour)
public:
    // Multipliers (and, as an integer, the threat cap) without a current level.
    static constexpr float kNoLevelMultiplier = 0.3f;

    static inline int StartRoomIndex = 0;
    static inline int DifficultyRoomIndex = 0;

    static void OnGameStart() { DifficultyRoomIndex = StartRoomIndex; }
    static void OnRoomCompleted() { DifficultyRoomIndex += 1; }
    static float DifficultyMultiplierHealth();
    static float DifficultyMultiplierDamage();
    static int ThreatLevelCap();

    static void ResetStatics();
};
