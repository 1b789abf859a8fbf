#include "economy/Items.h"

#include "engine/Player.h"

namespace {
const bool kReset = (engine::EngineReset::Register("Items", [] { Items::Generic = nullptr; }), true);
}
