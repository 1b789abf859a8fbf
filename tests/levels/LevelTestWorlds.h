#pragma once
// Small world and level objects for level-builder tests, kept across scene loads.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "foundation/GameManager.h"
#include "engine/Audio.h"
#include "engine/Resources.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"

namespace leveltest {

inline World* MakeWorld(const std::string& name, World::IDENTIFIER id) {
    engine::GameObject* g = engine::GameObject::Create(name);
    engine::SceneManager::DontDestroyOnLoad(g);
    World* w = g->AddComponent<World>();
    w->ID = id;
    w->BattleScenes = {name + "_Battle_01"};
    w->RewardScenes = {name + "_Reward_01"};
    w->ExplorationScenes = {name + "_Exploration_01"};
    w->GateScenes = {name + "_Gate_01"};
    w->BattleArenaLibraryScene = "BattleArenaLibrary";
    return w;
}

inline Level* AddLevel(World* world, const std::string& name, std::vector<LevelRoom::TYPE> sequence, const std::string& boss) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->transform()->SetParent(world->transform());
    Level* level = g->AddComponent<Level>();
    level->Sequence = std::move(sequence);
    // As every shipped level has: the run's music.
    level->Music.Clip = engine::Resources::Load<engine::AudioClip>("Audio/Music/Music_World_01");
    g->AddComponent<Quest>()->SceneName = boss;
    world->Levels.push_back(level);
    return level;
}

// Makes world and level the only and current ones of a campaign run.
inline void PlayCampaign(World* world, Level* level) {
    WorldManager::m_worlds = {world};
    WorldManager::SetWorld(world);
    WorldManager::SetLevel(level);
    GameManager::SetGameMode(GameManager::GAMEMODE::Default);
}

}  // namespace leveltest
