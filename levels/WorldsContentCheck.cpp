// The worlds as part of the content check: every world and level object has
// its Worlds-sheet row, every enemy template its Enemies-sheet row, and each
// world lists its levels, enemies, skills and room scenes.
#include <set>
#include <string>
#include <vector>

#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "foundation/MetaData.h"
#include "levels/Level.h"
#include "levels/ThemeSetup.h"
#include "levels/World.h"
#include "levels/WorldManager.h"

namespace {
// Resource path of the world list; it also prefixes the messages so that an error points to its
// asset.
constexpr const char* kWorlds = "Templates/Worlds";

// Appends an error instead of stopping, so one run can report many missing rows.
void CheckRow(const std::string& id, const MultiValueTable& table, const std::string& what,
              std::vector<std::string>& errors) {
    if (!table.Rows.contains(id))
        errors.push_back(std::string(kWorlds) + ": " + what + " " + id + " has no row in the sheet " + table.Sheet);
}

void CheckLevel(const World& world, const Level* level, std::vector<std::string>& errors) {
    // Built before the null check, hence the "?" in place of an ID.
    const std::string where = std::string(kWorlds) + ": level " + (level ? level->ID() : std::string("?"));
    // The checks below dereference the level, so a missing one is reported against its world and
    // ends here.
    if (!level) {
        errors.push_back(std::string(kWorlds) + ": world " + world.DataID() + " lists a missing level");
        return;
    }
    CheckRow(level->ID(), MetaData::WorldData, "level", errors);
    if (!level->ThemeSetup) errors.push_back(where + " has no theme");
    if (level->Sequence.empty()) errors.push_back(where + " has an empty sequence");
    // A missing quest and an empty scene name give the same error. The existence check runs only
    // once there is a name to look up.
    if (!level->Quest() || level->Quest()->SceneName.empty()) errors.push_back(where + " has no boss scene");
    else if (!engine::SceneManager::SceneExists(level->Quest()->SceneName))
        errors.push_back(where + ": boss scene " + level->Quest()->SceneName + " does not exist");
}

// Every scene a world names must be a scene file.
void CheckScenes(const World& world, std::vector<std::string>& errors) {
    const std::string where = std::string(kWorlds) + ": world " + world.DataID();
    // The arena library is a single scene, so it seeds the list to which the eight scene lists are
    // appended. A missing scene named in two lists is reported twice.
    std::vector<std::string> names{world.BattleArenaLibraryScene};
    for (const auto* list : {&world.BattleScenes, &world.ExplorationScenes, &world.AdventureScenes, &world.MinibossScenes,
                             &world.RewardScenes, &world.GateScenes, &world.FairyScenes, &world.CustomScenes})
        names.insert(names.end(), list->begin(), list->end());
    for (const auto& name : names)
        if (!engine::SceneManager::SceneExists(name)) errors.push_back(where + ": scene " + name + " does not exist");
}

// Loads the world list, checks each world with its levels, enemies and scenes, and finally looks
// for levels that no world claimed. Only a list that fails to load ends the check early; other
// problems are collected.
void Check(std::vector<std::string>& errors) {
    auto* root = engine::Resources::Load<engine::GameObject>(kWorlds);
    if (!root) {
        errors.push_back(std::string(kWorlds) + ": the world list does not load");
        return;
    }
    // The sheet tables are set up before the first CheckRow reads them.
    MetaData::Initialize();
    if (!root->GetComponent<WorldManager>()) errors.push_back(std::string(kWorlds) + ": no WorldManager on the root");
    // Collects the IDs of levels reached through a world, for the orphan check at the end.
    std::set<std::string> listed;
    for (World* world : root->GetComponentsInChildren<World>(true)) {
        const std::string where = std::string(kWorlds) + ": world " + world->DataID();
        CheckRow(world->DataID(), MetaData::WorldData, "world", errors);
        if (world->Levels.empty()) errors.push_back(where + " has no levels");
        for (const auto& level : world->Levels) {
            CheckLevel(*world, level.get(), errors);
            if (level) listed.insert(level->ID());
        }
        if (!world->InfinityLevel) errors.push_back(where + " has no endless level");
        else {
            CheckLevel(*world, world->InfinityLevel.get(), errors);
            // The endless level is not taken from Levels, so it is added separately; otherwise the
            // last loop could report it as belonging to no world.
            listed.insert(world->InfinityLevel->ID());
        }
        if (world->Skills.empty()) errors.push_back(where + " has no skills");
        if (world->Enemies.empty()) errors.push_back(where + " has no enemies");
        for (const auto& enemy : world->Enemies) {
            if (!enemy) errors.push_back(where + " lists a missing enemy template");
            else CheckRow(enemy->name(), MetaData::DestroyableData, "enemy", errors);
        }
        // These four kinds are required. Adventure, miniboss, fairy and custom lists may be empty,
        // and only the names in them are checked.
        if (world->BattleScenes.empty() || world->RewardScenes.empty() || world->GateScenes.empty() ||
            world->ExplorationScenes.empty())
            errors.push_back(where + " lacks battle, reward, exploration or gate scenes");
        CheckScenes(*world, errors);
    }
    // Ownership is compared by ID, not by object, so a stray level that shares its ID with a
    // listed one is not reported.
    for (Level* level : root->GetComponentsInChildren<Level>(true))
        if (!listed.contains(level->ID()))
            errors.push_back(std::string(kWorlds) + ": level " + level->ID() + " belongs to no world");
}

// Initializing this constant adds the check to the content check; the comma expression then yields
// true.
const bool kRegistered = (engine::ContentCheck::Add("Worlds", Check), true);
}  // namespace
