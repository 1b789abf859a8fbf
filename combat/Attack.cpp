#include "combat/Attack.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(Attack);

void Attack::Perform(Team) { placeholder::NotBuilt("Attack::Perform(team)"); }
void Attack::Perform(Destroyable*, const engine::Vector3&) { placeholder::NotBuilt("Attack::Perform"); }
void Attack::StopAttackSequence() { placeholder::NotBuilt("Attack::StopAttackSequence"); }
