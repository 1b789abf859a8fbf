#pragma once
// The completed campaign levels and the worlds and levels they open.
#include <string>
#include <vector>

class World;
class Level;

class Progress {
public:
    // Completion names: world name, one blank, level name.
    static inline std::vector<std::string> CompletedLevels;

    static std::string CompletionName(const World* world, const Level* level);
    static bool IsLevelCompleted(const World* world, const Level* level);
    static bool IsWorldCompleted(const World* world);
    static bool IsWorldUnlocked(const World* world);
    static int UnlockedLevelCountInWorld(const World* world);
    // The first level not completed; the last level when all are; null for a world without levels.
    static Level* GetNextLockedLevelForWorld(const World* world);
    static int GetFurthestUnlockedWorldIndex();
    static int GetFurthestUnlockedLevelIndex();
    static Level* GetFurthestUnlockedLevel();
    static std::vector<Level*> GetAllUnlockedLevels();

    // True once per world and per level: the first time its unlock is to be announced (kept in the local store).
    static bool AnnounceWorldUnlock(const World* world);
    static bool AnnounceLevelUnlock(const Level* level);

    static void OnLevelCompleted(const World* world, const Level* level);
    static void SetLevelCompleted(const std::string& levelWorldName);
    static void Reset();

    static int PerksGained();
    static void OnPerkGained();
    static int VillagersSaved();
    static void OnVillagerSaved();

private:
    static World* FurthestUnlockedWorld();
};
