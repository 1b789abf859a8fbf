#include "economy/PlayerGear.h"

#include "engine/Player.h"
#include "foundation/Placeholder.h"

void PlayerGear::ClearGear() { placeholder::NotBuilt("PlayerGear::ClearGear"); }
void PlayerGear::SaveEquippedGear() { placeholder::NotBuilt("PlayerGear::SaveEquippedGear"); }
ItemGearWeapon* PlayerGear::EquippedWeapon() {
    placeholder::NotBuilt("PlayerGear::EquippedWeapon");
    return nullptr;
}

namespace {
const bool kReset = (engine::EngineReset::Register("PlayerGear", [] { PlayerGear::GearChanged.Clear(); }), true);
}
