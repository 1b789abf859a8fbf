#include "combat/EnemySpawnGroup.h"

#include "foundation/Placeholder.h"

void EnemySpawnGroup::ActivateOpenWorld() { placeholder::NotBuilt("EnemySpawnGroup::ActivateOpenWorld"); }

ENGINE_REGISTER(EnemySpawnGroup);
