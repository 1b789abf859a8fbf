#pragma once
// The difficulty of the current run: enemy multipliers.
class DifficultyManager {
public:
    static float DifficultyMultiplierHealth();
    static float DifficultyMultiplierDamage();
};
