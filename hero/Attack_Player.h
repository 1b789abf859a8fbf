#pragma once
// The hero's shot sequence.
#include "engine/Reflection.h"

class Character;

class Attack_Player : public engine::MonoBehaviour {
    ENGINE_TYPE(Attack_Player, engine::MonoBehaviour)
public:
    void Perform(Character* target);
    static void Reflect(engine::TypeBuilder<Attack_Player>&) {}
};
