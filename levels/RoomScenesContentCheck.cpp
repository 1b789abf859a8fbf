// The room scenes as part of the content check: each scene a world or level
// names holds what its role needs to be played through, so a run never
// reaches a room it cannot leave. Every room has a LevelRoom with its start
// and end; battle and miniboss rooms an arena; a boss room its arena, the boss
// in it and the pedestal that ends the level.
#include <set>
#include <string>
#include <vector>

#include "combat/QuestBoss.h"
#include "engine/ContentCheck.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "levels/BattleArena.h"
#include "levels/Level.h"
#include "levels/LevelRoom.h"
#include "levels/QuestArena.h"
#include "levels/QuestEndPedestal.h"
#include "levels/World.h"

namespace {
enum class Role { Room, Battle, Boss };

// Builds the scene's objects as templates (never woken); empty when it does not load (reported elsewhere).
std::vector<engine::GameObject*> Build(const std::string& path) {
    engine::LoadContext ctx;
    ctx.file = path;
    ctx.buildAssets = true;
    std::vector<engine::GameObject*> roots;
    const engine::Json* file = engine::Serializer::LoadFile(path, ctx);
    if (!file || !file->is_object() || !file->contains("objects") || !(*file)["objects"].is_array()) return roots;
    try {
        engine::BuildScope building;
        for (const engine::Json& o : (*file)["objects"])
            if (engine::GameObject* g = engine::Serializer::ReadTree(o, nullptr, nullptr, ctx)) roots.push_back(g);
        ctx.RunFixups();
    } catch (const std::exception&) {
    }
    return roots;
}

template <class T>
std::vector<T*> All(const std::vector<engine::GameObject*>& roots) {
    std::vector<T*> out;
    for (engine::GameObject* g : roots)
        for (T* t : g->GetComponentsInChildren<T>(true)) out.push_back(t);
    return out;
}

void CheckScene(const std::string& name, Role role, std::vector<std::string>& errors) {
    const std::string path = "Scenes/" + name;
    if (!engine::Resources::ResolveFile(path)) return;  // a missing scene is the worlds check's
    const std::vector<engine::GameObject*> roots = Build(path);
    if (roots.empty()) {
        errors.push_back(path + ": a room scene without objects");
        return;
    }
    const auto rooms = All<LevelRoom>(roots);
    if (rooms.empty()) errors.push_back(path + ": no LevelRoom");
    for (const LevelRoom* room : rooms) {
        if (!room->m_startNode) errors.push_back(path + ": room " + room->gameObject()->name() + " has no start node");
        if (!room->m_endNode) errors.push_back(path + ": room " + room->gameObject()->name() + " has no end node");
    }
    if (role == Role::Battle && All<BattleArena>(roots).empty()) errors.push_back(path + ": a battle room without an arena");
    if (role == Role::Boss) {
        if (All<QuestArena>(roots).empty()) errors.push_back(path + ": a boss room without a boss arena");
        if (All<QuestBoss>(roots).empty()) errors.push_back(path + ": a boss room without a boss");
        if (All<QuestEndPedestal>(roots).empty()) errors.push_back(path + ": a boss room without the pedestal that ends the level");
    }
    for (engine::GameObject* g : roots) engine::World::DestroyImmediate(g);
}

void Check(std::vector<std::string>& errors) {
    auto* root = engine::Resources::Load<engine::GameObject>("Templates/Worlds");
    if (!root) return;  // reported by the worlds check
    std::set<std::string> seen;  // worlds share scenes
    auto check = [&](const std::string& name, Role role) {
        if (!name.empty() && seen.insert(name).second) CheckScene(name, role, errors);
    };
    for (World* world : root->GetComponentsInChildren<World>(true)) {
        for (const auto* list : {&world->BattleScenes, &world->MinibossScenes})
            for (const auto& name : *list) check(name, Role::Battle);
        for (const auto* list : {&world->ExplorationScenes, &world->AdventureScenes, &world->RewardScenes,
                                 &world->GateScenes, &world->FairyScenes, &world->CustomScenes})
            for (const auto& name : *list) check(name, Role::Room);
        std::vector<const Level*> levels(world->Levels.begin(), world->Levels.end());
        levels.push_back(world->InfinityLevel.get());
        for (const Level* level : levels)
            if (const ::Quest* quest = level ? level->Quest() : nullptr) check(quest->SceneName, Role::Boss);
    }
}

const bool kRegistered = (engine::ContentCheck::Add("Rooms", Check), true);
}  // namespace
