#include "hero/Attack_Player.h"

#include "foundation/Placeholder.h"

void Attack_Player::Perform(Character*) { placeholder::NotBuilt("Attack_Player::Perform"); }

ENGINE_REGISTER(Attack_Player);
