#include "combat/Enemy.h"

#include "foundation/Placeholder.h"

void Enemy::Initialize(Team, float) { placeholder::NotBuilt("Enemy::Initialize"); }

ENGINE_REGISTER(Enemy);
