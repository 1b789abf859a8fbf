#include "hero/ProjectileEffect.h"

#include "foundation/Placeholder.h"

void ProjectileEffect::Initialize(Projectile*) { placeholder::NotBuilt("ProjectileEffect::Initialize"); }
void ProjectileEffect::Perform(Destroyable*, const engine::Vector3&, const AttackData&) {
    placeholder::NotBuilt("ProjectileEffect::Perform");
}
