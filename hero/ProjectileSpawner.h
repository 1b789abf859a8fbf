#pragma once
// Shot patterns: each turns one request into placed and armed projectiles.
#include <cstdint>
#include <vector>

#include "combat/AttackData.h"
#include "engine/Reflection.h"
#include "hero/Projectile.h"

class ProjectileSpawner : public engine::MonoBehaviour {
    ENGINE_TYPE(ProjectileSpawner, engine::MonoBehaviour)
public:
    // One directional shot: the projectile and the flight it was armed for.
    struct Shot {
        engine::Ref<Projectile> projectile;
        uint32_t flight = 0;
        // Still out in the flight this spawner armed.
        bool Out() const;
    };

    float MaxInaccuracyDegrees = 1.f;
    std::vector<Shot> m_projectiles;

    virtual void SpawnDirectionalProjectiles(const Projectile* projectileTemplate, const engine::Vector3& dir,
                                             const AttackData& aData, int count, engine::Transform* spawnPos);
    virtual void SpawnPredictedProjectile(const Projectile* projectileTemplate, Projectile::PredictedData& pData,
                                          const AttackData& aData, engine::Transform* spawnPos);
    void AddInstantiatedProjectile(Projectile* projectile);
    // Ends every projectile this spawner fired that is still in that flight.
    void DestroyProjectiles();

    static void Reflect(engine::TypeBuilder<ProjectileSpawner>& t);

protected:
    // Takes one projectile from the pool, arms it along dir and lists it.
    Projectile* Fire(const Projectile* projectileTemplate, const engine::Vector3& position, const engine::Vector3& dir,
                     const AttackData& aData);
    // dir turned about the vertical axis.
    static engine::Vector3 Turn(const engine::Vector3& dir, float degrees);
    // A copy of the packet with its critical and headshot rolls redone.
    static AttackData Reroll(const AttackData& aData);

private:
    size_t m_pruneAt = 32;
};

class ProjectileSpawner_SideBySide : public ProjectileSpawner {
    ENGINE_TYPE(ProjectileSpawner_SideBySide, ProjectileSpawner)
public:
    void SpawnDirectionalProjectiles(const Projectile* projectileTemplate, const engine::Vector3& dir,
                                     const AttackData& aData, int count, engine::Transform* spawnPos) override;
    static void Reflect(engine::TypeBuilder<ProjectileSpawner_SideBySide>&) {}
};

class ProjectileSpawner_Diagonal : public ProjectileSpawner {
    ENGINE_TYPE(ProjectileSpawner_Diagonal, ProjectileSpawner)
public:
    void SpawnDirectionalProjectiles(const Projectile* projectileTemplate, const engine::Vector3& dir,
                                     const AttackData& aData, int count, engine::Transform* spawnPos) override;
    static void Reflect(engine::TypeBuilder<ProjectileSpawner_Diagonal>&) {}
};

class ProjectileSpawner_Parallel : public ProjectileSpawner {
    ENGINE_TYPE(ProjectileSpawner_Parallel, ProjectileSpawner)
public:
    void SpawnDirectionalProjectiles(const Projectile* projectileTemplate, const engine::Vector3& dir,
                                     const AttackData& aData, int count, engine::Transform* spawnPos) override;
    static void Reflect(engine::TypeBuilder<ProjectileSpawner_Parallel>&) {}
};

class ProjectileSpawner_SingleShot : public ProjectileSpawner {
    ENGINE_TYPE(ProjectileSpawner_SingleShot, ProjectileSpawner)
public:
    engine::Ref<engine::Transform> m_spawnNode;
    void SpawnDirectionalProjectiles(const Projectile* projectileTemplate, const engine::Vector3& dir,
                                     const AttackData& aData, int count, engine::Transform* spawnPos) override;
    static void Reflect(engine::TypeBuilder<ProjectileSpawner_SingleShot>& t);
};
