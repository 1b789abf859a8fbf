#include "economy/XPLevels.h"

#include "engine/Player.h"

namespace {
const bool kReset = (engine::EngineReset::Register("XPLevels", [] { XPLevels::_OnLevelUp.Clear(); }), true);
}
