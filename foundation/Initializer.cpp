#include "foundation/Initializer.h"

#include "engine/Player.h"
#include "levels/WorldManager.h"

bool Initializer::DebugSceneInUse() {
    return !DebugGameAreaScene.empty() || !WorldManager::World() || !WorldManager::Level();
}

namespace {
const bool kReset = (engine::EngineReset::Register("Initializer", [] {
                        Initializer::DebugGameAreaScene.clear();
                        Initializer::ValidInitialization = false;
                        Initializer::DebugGearSet = nullptr;
                    }), true);
}
