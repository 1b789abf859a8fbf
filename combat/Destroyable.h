#pragma once
// Base of everything with health: team, health model, death and its events.
#include <string>
#include <vector>

#include "combat/AttackData.h"
#include "combat/Team.h"
#include "engine/Event.h"
#include "engine/Physics.h"
#include "engine/Reflection.h"
#include "foundation/MeshColorController.h"

class DestroyableHealthBarParams;

class Destroyable : public engine::MonoBehaviour {
    ENGINE_TYPE(Destroyable, engine::MonoBehaviour)
public:
    // Raised after a hit reduced health, with the receiver's copy of the packet.
    engine::Event<const AttackData&> DamageReceived;
    // Raised by Heal with the amount requested.
    engine::Event<float> Healed;
    engine::Event<> MaxHealthChanged;
    // Raised once at death.
    engine::Event<Destroyable*> Died;
    engine::Event<> Dodged;

    // Row key in the Enemies sheet.
    std::string ID;
    engine::Ref<DestroyableHealthBarParams> HealthBarParams;
    engine::Ref<::MeshColorController> MeshColorController;
    bool Targetable = false;
    bool Initialized = false;
    bool IsPlayer = false;
    bool Alive = false;
    ::Team Team = ::Team::Ally;
    // Not clamped by damage: it can fall below 0.
    float Health = 0.f;
    float MaxHealth = 0.f;
    bool m_allowHeadshot = true;
    float m_hitTargetHeight = 0.f;
    std::vector<engine::Ref<engine::Collider>> m_myColliders;

    // The creation hook: finds or adds the colour controller.
    void Awake() override;
    // Once while Initialized is clear; the base reads neither argument.
    virtual void Initialize(::Team team, float initDelay);
    virtual void ReceiveDamage(const AttackData& aData, bool forceDamage);
    virtual void Heal(float health);
    virtual void AddMaxHealth(float maxHealth);
    virtual void OnAppear();
    virtual void OnDeath();
    virtual void OnRevive();

    void OnDodged() { Dodged.Invoke(); }
    void OnMaxHealthChanged() { MaxHealthChanged.Invoke(); }
    // Kills at once without a damage event.
    void SystemKill();
    // Sets both values without clamping.
    void SetHP(float health, float maxHealth);
    // Also switches every collider of the actor.
    void SetTargetable(bool targetable);
    // The aim point; zero when dead or destroyed.
    engine::Vector3 HitTarget() const;

    static void Reflect(engine::TypeBuilder<Destroyable>& t);
};
