#pragma once
// One world: the room scenes its levels are built from, its enemies, skills,
// levels, surprise enemy and world effects. The object's name is its row in
// the Worlds sheet.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "hero/Skill.h"
#include "levels/Level.h"
#include "levels/LevelRoom.h"

class WorldEffect;
class WorldSurprise;

class World : public engine::MonoBehaviour {
    ENGINE_TYPE(World, engine::MonoBehaviour)
public:
    enum class IDENTIFIER { Forest = 0, Winter = 1, Waterworld = 2, City = 3, Grove = 4, Winter2 = 5, Swamp = 6 };

    IDENTIFIER ID = IDENTIFIER::Forest;
    std::string Icon;
    std::string BackgroundVisual;
    std::vector<engine::Ref<Skill>> Skills;
    engine::Ref<Level> InfinityLevel;
    std::vector<engine::Ref<Level>> Levels;
    std::vector<engine::Ref<engine::GameObject>> Enemies;
    std::string BattleArenaLibraryScene;
    std::vector<std::string> BattleScenes, ExplorationScenes, AdventureScenes, MinibossScenes, RewardScenes, GateScenes,
        FairyScenes, CustomScenes;
    std::vector<std::string> m_availableMinibossScenes;
    engine::Ref<::WorldSurprise> WorldSurprise;
    std::vector<engine::Ref<WorldEffect>> WorldEffects;
    std::vector<engine::Ref<WorldEffect>> m_worldEffects;

    std::string DataID() const;
    int Index() const;
    std::string Name() const;
    std::string InfinityLevelName() const;
    int InfinityHighscore() const;

    void Initialize();
    void OnGameStart();
    void OnQuestSceneStart();
    // Empty (logged) for a type without scenes; none for Quest.
    std::string GetSceneByRoomType(LevelRoom::TYPE type);
    std::string GetMinibossScene();
    engine::GameObject* GetRandomEnemyTemplate() const;
    Level* GetLevelByIndex(int index) const;
    Level* GetLevelByName(const std::string& levelName) const;

    static void Reflect(engine::TypeBuilder<World>& t);
};
