#include "economy/Loot.h"

#include "engine/Player.h"

namespace {
const bool kReset = (engine::EngineReset::Register("Loot", [] { Loot::Current.clear(); }), true);
}
