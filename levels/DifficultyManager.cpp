#include "levels/DifficultyManager.h"

#include "engine/Player.h"
#include "levels/Level.h"
#include "levels/WorldManager.h"

namespace {
const Level* CurrentLevel() { return WorldManager::Instance() ? WorldManager::Level() : nullptr; }
}  // namespace

float DifficultyManager::DifficultyMultiplierHealth() {
    const Level* level = CurrentLevel();
    if (!level) return kNoLevelMultiplier;
    return level->EnemyHealthMultiplierBase() +
           level->EnemyHealthMultiplierPerRoom() * static_cast<float>(DifficultyRoomIndex);
}

float DifficultyManager::DifficultyMultiplierDamage() {
    const Level* level = CurrentLevel();
    if (!level) return kNoLevelMultiplier;
    return level->EnemyDamageMultiplierBase() +
           level->EnemyDamageMultiplierPerRoom() * static_cast<float>(DifficultyRoomIndex);
}

int DifficultyManager::ThreatLevelCap() {
    const Level* level = CurrentLevel();
    if (!level) return static_cast<int>(kNoLevelMultiplier);
    return level->ThreatLevelBase() + level->ThreatLevelPerRoom();
}

void DifficultyManager::ResetStatics() {
    StartRoomIndex = 0;
    DifficultyRoomIndex = 0;
}

ENGINE_REGISTER(DifficultyManager);

namespace {
const bool kReset = (engine::EngineReset::Register("DifficultyManager", &DifficultyManager::ResetStatics), true);
}
