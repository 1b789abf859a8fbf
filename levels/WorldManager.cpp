#include "levels/WorldManager.h"

#include "foundation/Placeholder.h"

::World* WorldManager::World() {
    placeholder::NotBuilt("WorldManager::World");
    return nullptr;
}
::Level* WorldManager::Level() {
    placeholder::NotBuilt("WorldManager::Level");
    return nullptr;
}
void WorldManager::SetWorld(::World*) { placeholder::NotBuilt("WorldManager::SetWorld"); }
void WorldManager::SetLevel(::Level*) { placeholder::NotBuilt("WorldManager::SetLevel"); }
