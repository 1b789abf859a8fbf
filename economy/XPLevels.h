#pragma once
// The run's experience levels: cumulative run experience, the current level
// and its bounds. Gains are mirrored into the account experience. The level
// rises only through OnLevelUp, which the experience bar calls.
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class XPLevels : public SingletonBehaviour<XPLevels> {
    ENGINE_TYPE(XPLevels, engine::MonoBehaviour)
public:
    static inline engine::Event<> _OnLevelUp;
    static inline engine::Event<> _OnXPReceived;
    static inline engine::Event<> _OnXPLevelSet;

    float XP = 0.f;
    int CurrentLevelIndex = 0;
    float MinValue = 0.f;
    float MaxValue = 0.f;

    // The curve, from the PlayerLevel sheet.
    static float XPExponent();
    static float XPRequirementAtMaxLevel();
    static int MaxLevel();

    void Awake() override;

    // Refused (no event) once the top is reached.
    void AddXP(int xp);
    static void OnLevelUp();
    static void SetCurrentLevel(int level);
    static bool MaxLevelReached();
    // Cumulative experience at which level starts.
    static float GetXPRequirementAtLevel(int level);
    static void OnGameStart();
};
