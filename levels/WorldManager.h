#pragma once
// The current world and level of the process.
#include <vector>

#include "engine/Object.h"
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

private:
    static inline engine::Ref<::World> s_world;
    static inline engine::Ref<::Level> s_level;
};
