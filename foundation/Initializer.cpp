#include "foundation/Initializer.h"

#include "engine/Player.h"

namespace {
const bool kReset = (engine::EngineReset::Register("Initializer", [] {
    Initializer::DebugGameAreaScene.clear();
    Initializer::ValidInitialization = false;
}), true);
}
