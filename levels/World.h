#pragma once
// One world: its levels, room scenes and effects.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "levels/Level.h"
#include "levels/LevelRoom.h"

class WorldSurprise;

class World : public engine::MonoBehaviour {
public:
    enum class IDENTIFIER { Forest = 0, Winter = 1, Waterworld = 2, City = 3, Grove = 4, Winter2 = 5, Swamp = 6 };

    IDENTIFIER ID = IDENTIFIER::Forest;
    ::Level* InfinityLevel = nullptr;
    std::vector<Level*> Levels;
    std::string BattleArenaLibraryScene;
    std::vector<std::string> BattleScenes, ExplorationScenes, AdventureScenes, MinibossScenes, RewardScenes, GateScenes,
        FairyScenes, CustomScenes;
    std::vector<std::string> m_availableMinibossScenes;
    ::WorldSurprise* WorldSurprise = nullptr;

    void Initialize();
    // A scene name for a room type; empty when the type's list is empty.
    std::string GetSceneByRoomType(LevelRoom::TYPE type);
    std::string GetMinibossScene();
    void OnQuestSceneStart();
};
