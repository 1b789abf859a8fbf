/*
 * Turns both Perform overrides into one immediate hit: Strike builds a packet for the side
 * opposite to the target's, with critical chance 0, and ignores a null target.
 */
#include "combat/Attack_Melee.h"

#include "combat/AttackData.h"
#include "combat/Destroyable.h"

ENGINE_REGISTER(Attack_Melee);
ENGINE_REGISTER(Attack_Thrust);

namespace {
void Strike(Destroyable* target, float damage, DamageSourceType source) {
    if (target) target->ReceiveDamage(AttackData::GetData(*target, damage, 0.f, source), false);
}
}  // namespace

void Attack_Melee::Perform(Destroyable* target, const engine::Vector3&) { Strike(target, Damage, DamageSourceType); }

void Attack_Thrust::Perform(Destroyable* target, const engine::Vector3&) { Strike(target, Damage, DamageSourceType); }
