/*
 * Routes both ProjectileSkill calls to placeholder::NotBuilt with the method's name, ignoring
 * their arguments.
 */
#include "hero/ProjectileSkill.h"

#include "foundation/Placeholder.h"

void ProjectileSkill::SetProjectile(Projectile*) { placeholder::NotBuilt("ProjectileSkill::SetProjectile"); }
void ProjectileSkill::Perform(Destroyable*) { placeholder::NotBuilt("ProjectileSkill::Perform"); }
