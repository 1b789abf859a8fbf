#pragma once
// Direct blows: the target takes one packet at once.
#include "combat/Attack.h"

class Attack_Melee : public Attack {
    ENGINE_TYPE(Attack_Melee, Attack)
public:
    using Attack::Perform;
    void Perform(Destroyable* target, const engine::Vector3& dir) override;
    static void Reflect(engine::TypeBuilder<Attack_Melee>&) {}
};

// The blow of a dashing enemy; the same as a melee blow.
class Attack_Thrust : public Attack {
    ENGINE_TYPE(Attack_Thrust, Attack)
public:
    using Attack::Perform;
    void Perform(Destroyable* target, const engine::Vector3& dir) override;
    static void Reflect(engine::TypeBuilder<Attack_Thrust>&) {}
};
