#include "economy/PlayerGear.h"

#include "foundation/Placeholder.h"

void PlayerGear::ClearGear() { placeholder::NotBuilt("PlayerGear::ClearGear"); }
void PlayerGear::SaveEquippedGear() { placeholder::NotBuilt("PlayerGear::SaveEquippedGear"); }
