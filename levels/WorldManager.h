#pragma once
// The worlds of the game and the current world and level of the process;
// also the ground and navigation-mesh helpers. Lives for the whole process.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class World;
class Level;

class WorldManager : public SingletonBehaviour<WorldManager> {
    ENGINE_TYPE(WorldManager, engine::MonoBehaviour)
public:
    // The playable worlds, by Index (Index n at position n - 1).
    static inline std::vector<engine::Ref<::World>> m_worlds;
    // Every world, by ID (position k holds ID k); the playable worlds first.
    static inline std::vector<engine::Ref<::World>> m_allWorlds;

    // Read or replace without side effects.
    static ::World* World();
    static ::Level* Level();
    static void set_World(::World* world);
    static void set_Level(::Level* level);

    // Also stores the world's ID under "LastWorldID".
    static void SetWorld(::World* world);
    // Also makes the level's theme the current environment theme.
    static void SetLevel(::Level* level);
    // "LastWorldID" clamped to the playable worlds, as a world of m_allWorlds.
    static ::World* MostRecentWorld();
    static int LastWorldIndex();
    static void OnGameStart();
    static ::World* GetWorldByIndex(int index);
    static ::World* GetPreviousWorld(const ::World* world);
    static ::World* GetNextWorld(const ::World* world);

    static engine::Vector3 ToGround(const engine::Vector3& pos);
    static engine::Vector3 ClosestPointOnNavMesh(const engine::Vector3& pos);
    static void DisableShadowReceivanceOnAllChildren(engine::GameObject* obj);

    // Authoring checks over the playable worlds; each logs its first finding.
    static void DuplicateWorldIDCheck();
    static void DuplicateQuestIDCheck();

    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<WorldManager>& t);
    static void ResetStatics();

private:
    // The authored lists, copied into the static ones when the manager wakes.
    std::vector<engine::Ref<::World>> m_authoredWorlds;
    std::vector<engine::Ref<::World>> m_authoredAllWorlds;
    static inline engine::Ref<::World> s_world;
    static inline engine::Ref<::Level> s_level;
};
