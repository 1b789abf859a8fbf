#pragma once
// A Destroyable that moves and animates.
#include "combat/Destroyable.h"

class CharacterAnimator;
class CharacterStateController;

class Character : public Destroyable {
    ENGINE_TYPE(Character, Destroyable)
public:
    engine::Ref<CharacterAnimator> Animator;
    engine::Ref<CharacterStateController> m_states;

    void Awake() override;
    // The base damage path; a live character outside its attack state plays its take-damage clip.
    void ReceiveDamage(const AttackData& aData, bool forceDamage) override;
};
