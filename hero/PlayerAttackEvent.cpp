/*
 * Passes the animation event on to the current hero; without a hero it is dropped.
 */
#include "hero/PlayerAttackEvent.h"

#include "hero/PlayerIngame.h"

void PlayerAttackEvent::Reflect(engine::TypeBuilder<PlayerAttackEvent>& t) { t.op("Attack", &PlayerAttackEvent::Attack); }
ENGINE_REGISTER(PlayerAttackEvent);

void PlayerAttackEvent::Attack() {
    if (PlayerIngame* hero = PlayerIngame::Instance()) hero->Attack();
}
