#include "levels/World.h"

#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/Placeholder.h"
#include "foundation/RandomUtils.h"
#include "levels/Quest.h"
#include "levels/WorldManager.h"

namespace {
std::string Draw(const std::vector<std::string>& list, LevelRoom::TYPE type) {
    if (list.empty()) {
        engine::Debug::LogError("No scenes for room type " + std::to_string(static_cast<int>(type)));
        return {};
    }
    return list[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(list.size())))];
}
}  // namespace

void World::Initialize() { m_availableMinibossScenes = MinibossScenes; }

std::string World::GetSceneByRoomType(LevelRoom::TYPE type) {
    using T = LevelRoom::TYPE;
    switch (type) {
    case T::Battle: return Draw(BattleScenes, type);
    case T::Reward: return Draw(RewardScenes, type);
    case T::Exploration: return Draw(ExplorationScenes, type);
    case T::Custom: return Draw(CustomScenes, type);
    case T::Fairy: return Draw(FairyScenes, type);
    case T::Adventure: return Draw(AdventureScenes, type);
    case T::Gate: return Draw(GateScenes, type);
    case T::Miniboss: return GetMinibossScene();
    case T::Quest: engine::Debug::LogError("You shouldn't try to find Quest scenes like this!"); return {};
    }
    engine::Debug::LogError("Couldn't find scene with name: ");
    return {};
}

std::string World::GetMinibossScene() {
    if (m_availableMinibossScenes.empty()) m_availableMinibossScenes = MinibossScenes;
    if (m_availableMinibossScenes.empty()) return Draw(m_availableMinibossScenes, LevelRoom::TYPE::Miniboss);
    auto at = static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(m_availableMinibossScenes.size())));
    std::string scene = m_availableMinibossScenes[at];
    m_availableMinibossScenes.erase(m_availableMinibossScenes.begin() + static_cast<std::ptrdiff_t>(at));
    return scene;
}

void World::OnQuestSceneStart() { placeholder::NotBuilt("World::OnQuestSceneStart"); }

::Quest* Level::Quest() const { return GetComponent<::Quest>(); }

std::string Level::GetSceneBySequenceIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(Sequence.size())) {
        engine::Debug::LogError("Sequence index out of range: " + std::to_string(index));
        return {};
    }
    if (GameManager::GameMode() == GameManager::GAMEMODE::Default && index == static_cast<int>(Sequence.size()) - 1) {
        if (::Quest* quest = Quest()) return quest->SceneName;
        engine::Debug::LogError("Level " + ID() + " has no boss stage");
        return {};
    }
    ::World* world = WorldManager::World();
    if (!world) {
        engine::Debug::LogError("No current world to draw a scene from");
        return {};
    }
    return world->GetSceneByRoomType(Sequence[static_cast<size_t>(index)]);
}
