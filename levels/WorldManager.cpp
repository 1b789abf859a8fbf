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
engine::Vector3 WorldManager::ToGround(const engine::Vector3& pos) {
    placeholder::NotBuilt("WorldManager::ToGround");
    return pos;
}
engine::Vector3 WorldManager::ClosestPointOnNavMesh(const engine::Vector3& pos) {
    placeholder::NotBuilt("WorldManager::ClosestPointOnNavMesh");
    return pos;
}
void WorldManager::DisableShadowReceivanceOnAllChildren(engine::GameObject*) {
    placeholder::NotBuilt("WorldManager::DisableShadowReceivanceOnAllChildren");
}
