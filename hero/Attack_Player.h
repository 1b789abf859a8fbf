#pragma once
// The hero's shot sequence: one attack release becomes a burst of volleys.
#include "combat/Attack.h"
#include "engine/Routine.h"

class Destroyable;
class ProjectileSpawner;

class Attack_Player : public Attack {
    ENGINE_TYPE(Attack_Player, Attack)
public:
    // The values a sequence fixes when it starts.
    struct SequenceValues {
        bool allowHeadshot = true;
        int multishotCount = 0;
        int straightProjectileCount = 1;
        int diagonalProjectileCount = 0;
        int parallelProjectileCount = 0;
        float critChance = 0.f;
        float attackBoost = 0.f;
    };

    engine::Ref<ProjectileSpawner> m_projectileSpawnerSideBySide;
    engine::Ref<ProjectileSpawner> m_projectileSpawnerDiagonal;
    engine::Ref<ProjectileSpawner> m_projectileSpawnerParallel;
    float m_spawnInterval = 0.2f;
    engine::RoutineHandle m_attackSequence;

    // The base forms stay callable beside the hero's own.
    using Attack::Perform;
    // Starts a new sequence at the target; its first volley leaves at once.
    void Perform(Destroyable* target);
    void Perform(Destroyable* target, const engine::Vector3& dir) override;
    // Starts a sequence with values already fixed.
    void Perform(Destroyable* target, const SequenceValues& values);
    void StopAttackSequence() override;

    // Read from the owned skills, the stats and the target.
    static SequenceValues ReadSequenceValues(const Destroyable& target);
    // ((m + n) x 0.35 + 0.65) / (m + n) x damage x (1 + attackBoost).
    static float ProjectileDamage(int multishotCount, int straightProjectileCount, float damage, float attackBoost);

    static void Reflect(engine::TypeBuilder<Attack_Player>& t);

private:
    engine::Routine Sequence(engine::Ref<Destroyable> target, SequenceValues values);
    engine::Transform* SpawnNode() const;
    void Volley(Destroyable& target, const SequenceValues& values, engine::Transform& node);
};
