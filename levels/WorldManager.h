#pragma once
// The current world and level of the process.
#include <vector>

#include "engine/Math.h"
#include "foundation/SingletonBehaviour.h"

class World;
class Level;

class WorldManager : public SingletonBehaviour<WorldManager> {
public:
    // The playable worlds, by Index.
    static inline std::vector<::World*> m_worlds;
    static ::World* World();
    static ::Level* Level();
    static void SetWorld(::World* world);
    static void SetLevel(::Level* level);
    static engine::Vector3 ToGround(const engine::Vector3& pos);
    static engine::Vector3 ClosestPointOnNavMesh(const engine::Vector3& pos);
    static void DisableShadowReceivanceOnAllChildren(engine::GameObject* obj);
};
