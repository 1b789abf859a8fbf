/*
 * Gives shot tests a current world for the game manager's run.
 */
#include "ShotsFixture.h"

#include "levels/World.h"
#include "levels/WorldManager.h"

void shotstest::MakeCurrentWorld() {
    WorldManager::set_World(engine::GameObject::Create("Forest")->AddComponent<::World>());
}
