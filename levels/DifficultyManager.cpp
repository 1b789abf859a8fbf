/*
 * Both multipliers pass their own name to NotBuilt and return 1, which leaves a value multiplied
 * by them unchanged.
 */
#include "levels/DifficultyManager.h"

#include "foundation/Placeholder.h"

float DifficultyManager::DifficultyMultiplierHealth() {
    placeholder::NotBuilt("DifficultyManager::DifficultyMultiplierHealth");
    return 1.f;
}

float DifficultyManager::DifficultyMultiplierDamage() {
    placeholder::NotBuilt("DifficultyManager::DifficultyMultiplierDamage");
    return 1.f;
}
