/*
 * Holds campaign progress as a list of completion names and works out from it which worlds and
 * levels are open. No unlock state is stored: each query walks the worlds of WorldManager and
 * looks the names up again, so the answers depend on the order of worlds and levels. Completions
 * enter through OnLevelCompleted, which also uploads them, or through SetLevelCompleted, which
 * only fills the list. Announcement flags and the perk and villager counters live in the local
 * store instead.
 */
#include "economy/Progress.h"

#include <algorithm>

#include "engine/Player.h"
#include "engine/Reflection.h"
#include "foundation/Initializer.h"
#include "foundation/Log.h"
#include "foundation/SaveGeneric.h"
#include "framework/backend/PFManager.h"
#include "framework/backend/PFPlayerData.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"

namespace {
constexpr const char* kPerksKey = Save::Keys::PerksGained;
constexpr const char* kVillagersKey = Save::Keys::VillagersSaved;

const bool kReset = (engine::EngineReset::Register("Progress", [] { Progress::Reset(); }), true);
}  // namespace

// A level "3" in world "Forest" gives "Forest 3". This text is both the lookup key and the end of
// the upload key, so renaming a world or level cuts it off from completions already recorded.
std::string Progress::CompletionName(const World* world, const Level* level) {
    return (world ? world->Name() : std::string()) + " " + (level ? level->Name() : std::string());
}

bool Progress::IsLevelCompleted(const World* world, const Level* level) {
    if (!world || !level) return false;
    const std::string name = CompletionName(world, level);
    return std::find(CompletedLevels.begin(), CompletedLevels.end(), name) != CompletedLevels.end();
}

// Only the last level decides; gaps before it do not matter.
bool Progress::IsWorldCompleted(const World* world) {
    return world && !world->Levels.empty() && IsLevelCompleted(world, world->Levels.back());
}

// World 0 is open from the start. Another world needs at least three completed levels in the one
// before it: ID 2 looks at position 1 of the list, so the list has to be in ID order from 0.
bool Progress::IsWorldUnlocked(const World* world) {
    if (!world) return false;
    const int id = static_cast<int>(world->ID);
    if (id == 0) return true;
    const auto& worlds = WorldManager::m_worlds;
    if (id - 1 >= static_cast<int>(worlds.size())) return false;
    return UnlockedLevelCountInWorld(worlds[id - 1]) > 2;
}

// Counts completed levels, not the open one that follows: with two completed the result is 2,
// although a third can be played.
int Progress::UnlockedLevelCountInWorld(const World* world) {
    if (!world) return 0;
    return static_cast<int>(std::count_if(world->Levels.begin(), world->Levels.end(),
                                          [world](const Level* l) { return IsLevelCompleted(world, l); }));
}

Level* Progress::GetNextLockedLevelForWorld(const World* world) {
    if (!world || world->Levels.empty()) return nullptr;
    // The first gap wins, so with levels 1 and 3 completed this returns level 2.
    for (Level* level : world->Levels)
        if (!IsLevelCompleted(world, level)) return level;
    return world->Levels.back();
}

// Does not stop at a locked world; the last unlocked one in list order wins.
World* Progress::FurthestUnlockedWorld() {
    World* furthest = nullptr;
    for (World* world : WorldManager::m_worlds)
        if (IsWorldUnlocked(world)) furthest = world;
    return furthest;
}

int Progress::GetFurthestUnlockedWorldIndex() {
    const World* world = FurthestUnlockedWorld();
    return world ? world->Index() : 0;
}

// Gives the index of the last completed level plus one, and 1 when nothing is completed or no
// world is open.
int Progress::GetFurthestUnlockedLevelIndex() {
    const World* world = FurthestUnlockedWorld();
    int index = 0;
    if (world)
        for (const Level* level : world->Levels)
            if (IsLevelCompleted(world, level)) index = level->Index();
    return index + 1;
}

Level* Progress::GetFurthestUnlockedLevel() {
    if (const World* world = FurthestUnlockedWorld()) {
        const Level* next = GetNextLockedLevelForWorld(world);
        Level* furthest = nullptr;
        // Takes the later of the next level and the last completed one: with 1 and 3 completed,
        // next is 2 but the result is 3.
        for (Level* level : world->Levels)
            if (level == next || IsLevelCompleted(world, level)) furthest = level;
        if (furthest) return furthest;
    }
    // Reached when no world is open or the furthest one has no levels. The first level of the
    // campaign then serves as the answer.
    for (World* world : WorldManager::m_worlds)
        if (world && !world->Levels.empty()) return world->Levels.front();
    return nullptr;
}

std::vector<Level*> Progress::GetAllUnlockedLevels() {
    std::vector<Level*> out;
    for (World* world : WorldManager::m_worlds) {
        if (!IsWorldUnlocked(world)) break;
        const Level* next = GetNextLockedLevelForWorld(world);
        for (Level* level : world->Levels) {
            if (level == next || IsLevelCompleted(world, level)) out.push_back(level);
            else return out;
        }
    }
    return out;
}

namespace {
// Asking also marks the flag as used, so call it only when the announcement will really be shown.
bool AnnounceOnce(const std::string& flag) {
    if (Save::Generic::Get<bool>(flag, false)) return false;
    Save::Generic::Set<bool>(flag, true);
    return true;
}
}  // namespace

bool Progress::AnnounceWorldUnlock(const World* world) { return world && AnnounceOnce(Save::Keys::WorldUnlockAnnounced + world->Name()); }

bool Progress::AnnounceLevelUnlock(const Level* level) { return level && AnnounceOnce(Save::Keys::LevelUnlockAnnounced + level->ID()); }

void Progress::OnLevelCompleted(const World* world, const Level* level) {
    if (!Initializer::ValidInitialization) return;
    if (!world || !level) {
        Log::Print(Log::SOURCE::Progress, "LevelCompleted without a world or level", Log::LOGTYPE::Error);
        return;
    }
    const std::string name = CompletionName(world, level);
    // Replaying a level appends its name again. That changes no answer, because lookups only ask
    // whether a name occurs and counts go over the world's levels.
    CompletedLevels.push_back(name);
    Save::Records::Upload(Save::Keys::LevelCompleted + name);
    Log::Print(Log::SOURCE::Progress, "2: LevelCompleted " + name);
    PlayFab::PFManager::SendPlayStreamEvent(engine::Json{{"CompletedLevel", name}}, "player_level_completed");
}

// Neither uploads nor sends an event. The text must match CompletionName exactly, blank included.
void Progress::SetLevelCompleted(const std::string& levelWorldName) { CompletedLevels.push_back(levelWorldName); }

// The local counters and announcement flags are not touched.
void Progress::Reset() { CompletedLevels.clear(); }

int Progress::PerksGained() { return Save::Generic::Get<int>(kPerksKey, 0); }
void Progress::OnPerkGained() { Save::Generic::Set<int>(kPerksKey, PerksGained() + 1); }
int Progress::VillagersSaved() { return Save::Generic::Get<int>(kVillagersKey, 0); }
void Progress::OnVillagerSaved() { Save::Generic::Set<int>(kVillagersKey, VillagersSaved() + 1); }
