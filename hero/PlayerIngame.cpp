#include "hero/PlayerIngame.h"

#include "foundation/Placeholder.h"

void PlayerIngame::Initialize() { placeholder::NotBuilt("PlayerIngame::Initialize"); }
void PlayerIngame::OnProjectileSpawned(Projectile*) { placeholder::NotBuilt("PlayerIngame::OnProjectileSpawned"); }

ENGINE_REGISTER(PlayerIngame);
