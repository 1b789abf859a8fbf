/*
 * Registers the probe components with the engine and makes a newly created, named world the
 * current one.
 */
#include "FoundationTestTypes.h"

#include "levels/World.h"
#include "levels/WorldManager.h"

namespace foundationtest {
ENGINE_REGISTER(SingletonProbe);
ENGINE_REGISTER(TimeScaleProbe);
}  // namespace foundationtest

void foundationtest::MakeCurrentWorld(const std::string& name) {
    WorldManager::set_World(engine::GameObject::Create(name)->AddComponent<::World>());
}
