#pragma once
// An effect that gear or a weapon mod switches on and off.
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class PlayerCharacterIngame;

class ApplyableEffect : public engine::MonoBehaviour {
    ENGINE_TYPE(ApplyableEffect, engine::MonoBehaviour)
public:
    virtual void Apply() = 0;
    virtual void UnApply() = 0;
};

// While the hero attacks, ramps the damage percent up to m_amountToAdd over m_chargeUpTime seconds.
class StaffDamageChargeUp : public ApplyableEffect {
    ENGINE_TYPE(StaffDamageChargeUp, ApplyableEffect)
public:
    float m_amountToAdd = 0.f;
    float m_chargeUpTime = 1.f;
    float m_addedAmount = 0.f;
    engine::RoutineHandle m_attackingRoutine;

    void Apply() override;
    // The subscription and any added percent stay until the hero's level model ends with the run.
    void UnApply() override {}
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<StaffDamageChargeUp>& t);

private:
    void StartAttacking();
    void StopAttacking();
    void StopRamp();
    engine::Routine Ramp();
    engine::Ref<PlayerCharacterIngame> m_model;
    engine::Ref<PlayerCharacterIngame> m_lastModel;
    engine::EventToken m_token = 0;
    engine::Ref<engine::MonoBehaviour> m_routineHost;
};

// Swaps the equipped weapon's projectile while applied.
class Effect_SetProjectile : public ApplyableEffect {
    ENGINE_TYPE(Effect_SetProjectile, ApplyableEffect)
public:
    engine::Ref<engine::GameObject> m_projectile;
    engine::Ref<engine::GameObject> m_prevProjectile;

    void Apply() override;
    void UnApply() override;
    static void Reflect(engine::TypeBuilder<Effect_SetProjectile>& t);
};
