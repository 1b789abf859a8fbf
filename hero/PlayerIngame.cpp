#include "hero/PlayerIngame.h"

#include "foundation/Placeholder.h"

void PlayerIngame::Initialize() { placeholder::NotBuilt("PlayerIngame::Initialize"); }

ENGINE_REGISTER(PlayerIngame);
