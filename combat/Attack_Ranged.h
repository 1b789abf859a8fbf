/*
 * Declares three attacks that share one pattern: Awake fills the spawner references, Perform
 * starts the shots, and the reflected fields set their number and shape. The volley and the lob
 * spread their shots over time and keep the routine's handle, so they can be stopped; the fan is
 * done within one Perform call.
 */
#pragma once
// Projectile attacks through the shot-pattern spawners under the attack:
// volleys with spread, fans of four or eight directions, and lobs that land near the target.
#include <vector>

#include "combat/Attack.h"
#include "engine/AnimationCurve.h"
#include "engine/Routine.h"

class Projectile;
class ProjectileSpawner;

class Attack_Ranged : public Attack {
    ENGINE_TYPE(Attack_Ranged, Attack)
public:
    engine::Ref<engine::GameObject> m_projectileTemplate;
    std::vector<engine::Ref<ProjectileSpawner>> m_projectileSpawners;
    int m_projectileCount = 1;
    // Passed to each spawner for each shot: with 3 shots, 2 spawners and a value of 2 there are
    // six calls asking for 2 projectiles each.
    int m_simultaneousProjectileCount = 1;
    float m_spawnInterval = 0.f;
    // Largest turn to either side, in degrees.
    float m_spread = 0.f;
    // Set while a volley runs; further Perform calls are ignored until it is cleared.
    engine::RoutineHandle m_attackSequence;

    void Awake() override;
    using Attack::Perform;
    void Perform(Team team) override;
    void Perform(Destroyable* target, const engine::Vector3& dir) override;
    void StopAttackSequence() override;
    static void Reflect(engine::TypeBuilder<Attack_Ranged>& t);

private:
    engine::Routine AttackSequence(engine::Vector3 dir, Team team);
};

class Attack_Ranged_Multiway : public Attack {
    ENGINE_TYPE(Attack_Ranged_Multiway, Attack)
public:
    enum class Mode { QuadDirectional = 0, QuadDirectionalDiagonal = 1, OctoDirectional = 2 };

    bool m_rotatedAlongTransform = false;
    engine::Ref<engine::GameObject> m_projectileTemplate;
    Mode m_mode = Mode::QuadDirectional;
    int m_projectileCount = 1;
    // Just the one spawner found by Awake; without it Perform fires nothing.
    engine::Ref<ProjectileSpawner> m_projectileSpawner;

    void Awake() override;
    using Attack::Perform;
    void Perform(Team team) override;
    void Perform(Destroyable* target, const engine::Vector3& dir) override;
    // The directions of one call, in spawn order (empty for an unknown mode).
    std::vector<engine::Vector3> Directions() const;
    static void Reflect(engine::TypeBuilder<Attack_Ranged_Multiway>& t);

private:
    void Spawn(Team team);
};

class Attack_Ranged_Predicted : public Attack {
    ENGINE_TYPE(Attack_Ranged_Predicted, Attack)
public:
    engine::Ref<engine::GameObject> m_projectileTemplate;
    std::vector<engine::Ref<ProjectileSpawner>> m_projectileSpawners;
    int m_projectileCount = 1;
    float m_spawnInterval = 0.f;
    engine::AnimationCurve m_heightCurve;
    float m_height = 0.f;
    // Radius around the target in which the landing point is rolled, before it is put on the
    // ground.
    float m_aimRadiusRandom = 0.f;
    engine::RoutineHandle m_attackSequence;

    void Awake() override;
    using Attack::Perform;
    void Perform(Team team) override;
    void Perform(Destroyable* target, const engine::Vector3& dir) override;
    void StopAttackSequence() override;
    static void Reflect(engine::TypeBuilder<Attack_Ranged_Predicted>& t);

private:
    engine::Routine AttackSequence(engine::Ref<Destroyable> target, Team team);
};
