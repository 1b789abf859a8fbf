#pragma once
// The account level and experience, kept in the local save store.
#include "engine/Event.h"
#include "engine/GameObject.h"

class PermaLevels : public engine::MonoBehaviour {
public:
    // Raised after each account level-up.
    static inline engine::Event<> _OnLevelUp;
    // The account experience at the start of the current run.
    static inline int GameStartXP = 0;

    static constexpr float XPExponent = 2.0f;
    static constexpr float XPRequirementAtMaxLevel = 10000000.0f;

    static int PermaLevel();
    static int PermaXP();
    static bool MaxLevelReached();
    // Cumulative experience at which level is reached: ((level - 1) / 100)^2 * 10,000,000 + level.
    static float GetXPRequirementAtLevel(int level);
    // The account experience including the current run's gains.
    static int CurrentXP() { return m_currentXP; }

    static void OnGameStart();
    static void AddXP(int xp);
    static void OnLevelEnd();
    static void OnLevelUp();

    static void ResetForTests();

private:
    static inline int m_currentXP = 0;
    // Set by OnGameStart: until then m_currentXP does not hold the stored experience.
    static inline bool m_tracking = false;
};
