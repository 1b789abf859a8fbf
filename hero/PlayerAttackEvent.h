#pragma once
// Receives the attack clip's animation event on the hero's level model.
#include "engine/Reflection.h"

class PlayerAttackEvent : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerAttackEvent, engine::MonoBehaviour)
public:
    void Attack();
    static void Reflect(engine::TypeBuilder<PlayerAttackEvent>& t);
};
