/*
 * Caches the animator and state controller on waking, then lets damage that leaves the character
 * alive trigger a hit reaction.
 */
#include "combat/Character.h"

#include "combat/CharacterAnimator.h"
#include "combat/CharacterState.h"
#include "combat/CharacterStateController.h"

ENGINE_REGISTER(Character);

void Character::Awake() {
    Destroyable::Awake();
    Animator = GetComponent<CharacterAnimator>();
    m_states = GetComponent<CharacterStateController>();
}

void Character::ReceiveDamage(const AttackData& aData, bool) {
    Destroyable::ReceiveDamage(aData, false);
    CharacterStateController* states = m_states.get();
    // Checked after the base call, so a lethal hit gets no reaction clip.
    if (!Alive || !states) return;
    CharacterState* attack = states->StateAttack.get();
    // Without the null test, a missing attack state would equal a missing current state.
    if (states->CurrentState.get() == attack && attack) return;
    if (Animator) Animator->TakeDamage();
}
