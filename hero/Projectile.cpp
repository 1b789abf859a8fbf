#include "hero/Projectile.h"

#include "foundation/Placeholder.h"

void Projectile::AddProjectileSkill(ProjectileSkill*) { placeholder::NotBuilt("Projectile::AddProjectileSkill"); }
