#pragma once
// Pickups the hero carries until a tap fires them: two bombs, a missile and a
// ring of blades.
#include <vector>

#include "engine/Event.h"
#include "engine/Reflection.h"

class EffectColorConfig;
class Enemy;
class Projectile_Straight;
class SFX;
class SFXConfig;
class TriggerOnEnemyContact;
class VFX;

class Powerup : public engine::MonoBehaviour {
    ENGINE_TYPE(Powerup, engine::MonoBehaviour)
public:
    engine::Ref<engine::GameObject> m_content;
    engine::Ref<engine::GameObject> m_playerCarryObject;
    bool Used = false;
    bool m_alwaysExist = false;
    float m_chanceOfExist = 0.2f;
    engine::Ref<SFXConfig> m_sfxPickup;
    engine::Ref<SFXConfig> m_sfxActivate;

    // The base plays the activation sound.
    virtual void Activate();
    // A collider touched the pickup's trigger.
    virtual void OnContact(engine::Collider* other);

    // Whether the pickup is there this run, for a draw in [0, 1].
    static bool Exists(bool alwaysExist, float chanceOfExist, float pickupDrop, float draw);
    // The hero's Damage scaled by the power-up boost.
    static float BoostedDamage(float multiplier);

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override { OnContact(other); }

    static void Reflect(engine::TypeBuilder<Powerup>& t);

protected:
    // The bombs' extra test: the hero's own collider, nothing picked or carried yet.
    bool HeroMayTake(engine::Collider* other) const;
    // Moves the pickup to the hero, before an area effect.
    void MoveToHero();
    static void PlayEffects(SFX* sfx, VFX* vfx, float radius);
};

class Powerup_BombExplosive : public Powerup {
    ENGINE_TYPE(Powerup_BombExplosive, Powerup)
public:
    static constexpr float kDamageFactor = 1.5f;
    static constexpr float kKnockback = 4.f;

    float m_explosionRadius = 5.f;
    engine::Ref<VFX> m_activationVFX;
    engine::Ref<SFX> m_activationSFX;

    void Activate() override;
    void OnContact(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<Powerup_BombExplosive>& t);
};

class Powerup_BombFreeze : public Powerup {
    ENGINE_TYPE(Powerup_BombFreeze, Powerup)
public:
    float m_radius = 5.f;
    engine::Ref<VFX> m_activationVFX;
    engine::Ref<SFX> m_activationSFX;
    float m_freezeTime = 3.f;
    float m_freezeSpeedMultiplier = 0.5f;
    engine::Ref<VFX> m_enemyFreezeVFXTemplate;
    engine::Ref<EffectColorConfig> m_colorConfig;

    void Activate() override;
    void OnContact(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<Powerup_BombFreeze>& t);
};

class Powerup_Missile : public Powerup {
    ENGINE_TYPE(Powerup_Missile, Powerup)
public:
    float m_damageMultiplier = 2.f;
    engine::Ref<Projectile_Straight> m_projectile;

    void Activate() override;

    static void Reflect(engine::TypeBuilder<Powerup_Missile>& t);
};

class Powerup_OrbitingObjects : public Powerup {
    ENGINE_TYPE(Powerup_OrbitingObjects, Powerup)
public:
    float m_damageMultiplier = 0.5f;
    float m_duration = 3.f;
    float m_timer = 0.f;
    bool m_active = false;
    float m_rotationSpeed = 360.f;
    engine::Ref<SFXConfig> m_enemyHitSFX;
    engine::Ref<engine::Transform> m_swordsParent;
    std::vector<engine::Ref<TriggerOnEnemyContact>> m_triggers;

    // Always present: it only hides its blades.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Activate() override;
    void OnEnemyContact(Enemy* enemy);

    static void Reflect(engine::TypeBuilder<Powerup_OrbitingObjects>& t);

private:
    std::vector<engine::EventToken> m_tokens;
};
