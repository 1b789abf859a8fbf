#pragma once
// Traps in rooms: the base with its damage kind, and the stationary trap that
// hits the hero standing in it once per interval.
#include "combat/DamageSourceType.h"
#include "engine/Animation.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class Trap : public engine::MonoBehaviour {
    ENGINE_TYPE(Trap, engine::MonoBehaviour)
public:
    ::DamageSourceType DamageType = ::DamageSourceType::Environmental;

    virtual void Activate() {}

    static void Reflect(engine::TypeBuilder<Trap>& t);
};

class TrapStationary : public Trap {
    ENGINE_TYPE(TrapStationary, Trap)
public:
    bool m_alignToGround = false;
    float m_damage = 0.f;
    float m_interval = 1.f;
    engine::Ref<engine::Animation> m_animator;
    float m_timer = 0.f;
    bool m_playerInArea = false;
    bool m_primed = true;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // One hit on the hero.
    void Activate() override;
    void SetPrimed(bool state) { m_primed = state; }

    static void Reflect(engine::TypeBuilder<TrapStationary>& t);

private:
    engine::Routine AlignToGround();
};
