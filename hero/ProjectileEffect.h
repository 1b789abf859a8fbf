/*
 * Declares the hit effects as one base class with two virtual hooks and five specialised effects.
 * Initialize takes the projectile the effect belongs to, and Perform takes everything known about
 * one hit in a single argument bundle. Two effects come with a component of their own, Debuff_DoT
 * and Debuff_Freeze. Those have an Update, so their work can go on over later frames when the hit
 * itself is over. Both hold the struck actor through a Ref and have a private End.
 */
#pragma once
// On-hit effects of a projectile: armed with it, performing at each hit on an actor or on terrain.
#include <optional>
#include <string>
#include <vector>

#include "combat/AttackData.h"
#include "combat/DamageElement.h"
#include "combat/HitType.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "hero/IngameCamera.h"

// Declarations are enough here because this header holds these classes only through pointers and
// Ref. Code that calls into them needs the full headers.
class Destroyable;
class EffectColorConfig;
class Enemy;
class Projectile;

// Neither hook is pure, so a subclass overrides just what it needs: the area effect replaces both,
// the others only Perform.
class ProjectileEffect : public engine::MonoBehaviour {
    ENGINE_TYPE(ProjectileEffect, engine::MonoBehaviour)
public:
    // One hit: the actor (none for terrain), where, and the packet of the hit.
    struct ProjectileEffectArgs {
        ::Destroyable* Destroyable = nullptr;
        // Optional, so that a hit at the world origin stays distinct from a hit without a
        // position.
        std::optional<engine::Vector3> HitPos;
        ::AttackData AttackData;
    };

    // The member has the same name as its type, so inside this class the type must be written
    // ::Projectile.
    engine::Ref<::Projectile> Projectile;

    virtual void Initialize(::Projectile* projectile);
    virtual void Perform(const ProjectileEffectArgs& effectArgs);
};

class ProjectileEffect_AreaDamage : public ProjectileEffect {
    ENGINE_TYPE(ProjectileEffect_AreaDamage, ProjectileEffect)
public:
    float m_radius = 2.f;
    // Percent per point: with a growth of 10 and 3 points, RadiusFactor gives 1 + 3 x 10 / 100 =
    // 1.3. At the default 0 the factor stays 1 however many points are owned.
    float m_radiusGrowthPerSkillPoint = 0.f;
    float m_damageMultiplier = 1.f;
    float m_knockbackMultiplier = 1.f;
    bool m_canCrit = false;
    std::vector<engine::Ref<engine::GameObject>> m_vfxTemplates;
    // Held by base type, so the list can mix different kinds of effect, another area effect
    // included.
    std::vector<engine::Ref<ProjectileEffect>> m_projectileEffects;
    bool m_used = false;

    void Initialize(::Projectile* projectile) override;
    void Perform(const ProjectileEffectArgs& effectArgs) override;
    // 1 + owned blast-radius points x growth / 100.
    float RadiusFactor() const;
    static void Reflect(engine::TypeBuilder<ProjectileEffect_AreaDamage>& t);

private:
    ::AttackData BlastPacket() const;
};

class ProjectileEffect_CameraShake : public ProjectileEffect {
    ENGINE_TYPE(ProjectileEffect_CameraShake, ProjectileEffect)
public:
    CameraShakeData m_shakeData;

    void Perform(const ProjectileEffectArgs& effectArgs) override;
    static void Reflect(engine::TypeBuilder<ProjectileEffect_CameraShake>& t);
};

class ProjectileEffect_DoT : public ProjectileEffect {
    ENGINE_TYPE(ProjectileEffect_DoT, ProjectileEffect)
public:
    struct DoTConfig {
        std::string PoolName;
        float ApplyTime = 0.f;
        ::Destroyable* Destroyable = nullptr;
        float TickLength = 0.7f;
        float Timeout = 5.f;
        ::Team Team = ::Team::Ally;
        DamageElement Element = DamageElement::Neutral;
        float Damage = 0.f;
        // This pointer and the next are plain and const: the config owns neither object and offers
        // no way to change them.
        const EffectColorConfig* ColorConfig = nullptr;
        const engine::GameObject* VfxToAttach = nullptr;
    };

    // Damage owed to one actor from one pool, paid in ticks.
    class Debuff_DoT : public engine::MonoBehaviour {
        ENGINE_TYPE(Debuff_DoT, engine::MonoBehaviour)
    public:
        std::string m_poolName;
        float m_applyTime = 0.f;
        float m_damagePool = 0.f;
        float m_tickLength = 0.7f;
        float m_timeout = 5.f;
        engine::Ref<::Destroyable> m_destroyable;
        // Empty until a packet is stored, which keeps "no packet yet" apart from a packet with
        // default values.
        std::optional<::AttackData> m_attackData;
        float m_lastTickTime = 0.f;
        // With the default timing the timeout covers 5 / 0.7, about 7.14 tick lengths, so the
        // division in DamagePerTick does not come out whole.
        float m_damagePerTick = 0.f;
        engine::Ref<engine::GameObject> m_vfx;

        void Initialize(const DoTConfig& config);
        void Update() override;
        // pool / (timeout / tick length), halves to the even neighbour; the whole pool without ticks.
        static float DamagePerTick(float pool, float timeout, float tickLength);

    private:
        void End();
    };

    std::string m_poolName = "DoT";
    DamageElement m_damageElement = DamageElement::Fire;
    float m_damageTransferPercent = 50.f;
    // The defaults 0.7 and 5 are repeated in DoTConfig and Debuff_DoT. Changing them here leaves
    // the other two as they are.
    float m_tickLength = 0.7f;
    float m_timeout = 5.f;
    engine::Ref<EffectColorConfig> m_colorConfig;
    engine::Ref<engine::GameObject> m_vfxToAttach;

    void Perform(const ProjectileEffectArgs& effectArgs) override;
    static void Reflect(engine::TypeBuilder<ProjectileEffect_DoT>& t);
};

// A timed freeze left on a hit enemy.
class Debuff_Freeze : public engine::MonoBehaviour {
    ENGINE_TYPE(Debuff_Freeze, engine::MonoBehaviour)
public:
    static constexpr float MinFreezeTime = 0.2f;

    float m_timeToUnfreeze = 0.f;
    engine::Ref<::Enemy> m_enemy;
    engine::Event<> Ended;

    void Initialize(::Enemy* e, float freezeTime, float speedMultiplier, const EffectColorConfig* colorConfig);
    void Update() override;

private:
    void End();
    bool m_ended = false;
};

// FreezeTime grows as the target weakens: 30 damage gives 0.5 with 60 health left, but 3 with 10
// left.
class ProjectileEffect_Freeze : public ProjectileEffect {
    ENGINE_TYPE(ProjectileEffect_Freeze, ProjectileEffect)
public:
    engine::Ref<EffectColorConfig> m_colorConfig;
    engine::Ref<engine::GameObject> m_vfxToAttach;

    void Perform(const ProjectileEffectArgs& effectArgs) override;
    // Packet damage / health left; none when no health is left.
    static float FreezeTime(float damage, float healthAfterHit);
    static void Reflect(engine::TypeBuilder<ProjectileEffect_Freeze>& t);
};

// The hit type mask defaults to -1, which has all bits set, so a HitType bit added later is
// included without an edit. Terrain has a switch of its own.
class ProjectileEffect_SpawnVfx : public ProjectileEffect {
    ENGINE_TYPE(ProjectileEffect_SpawnVfx, ProjectileEffect)
public:
    // HitType bits; every bit set by default.
    int m_hitTypesToSpawnOn = -1;
    std::vector<engine::Ref<engine::GameObject>> m_vfxTemplates;
    bool m_spawnOnTerrainHit = true;

    void Perform(const ProjectileEffectArgs& effectArgs) override;
    static void Reflect(engine::TypeBuilder<ProjectileEffect_SpawnVfx>& t);
};
