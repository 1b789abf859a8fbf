#include "levels/WorldManager.h"

#include "engine/Player.h"
#include "levels/Level.h"
#include "levels/World.h"

::World* WorldManager::World() { return s_world.get(); }
::Level* WorldManager::Level() { return s_level.get(); }
void WorldManager::SetWorld(::World* world) { s_world = world; }
void WorldManager::SetLevel(::Level* level) { s_level = level; }

namespace {
const bool kReset = (engine::EngineReset::Register("WorldManager",
                                                   [] {
                                                       WorldManager::m_worlds.clear();
                                                       WorldManager::SetWorld(nullptr);
                                                       WorldManager::SetLevel(nullptr);
                                                   }),
                     true);
}
