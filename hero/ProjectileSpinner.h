/*
 * Describes a rotating ring of projectiles that tracks its own members. The settings arrive
 * through Initialize, which also takes the number to spawn. ProjectileCountChanged fires when a
 * tracked projectile ends, not when Initialize fills the ring.
 */
#pragma once
// A ring of projectiles orbiting a followed transform.
#include <vector>

#include "engine/Event.h"
#include "engine/Reflection.h"
#include "hero/Projectile.h"

class ProjectileSpinner : public engine::MonoBehaviour {
    ENGINE_TYPE(ProjectileSpinner, engine::MonoBehaviour)
public:
    struct ProjectileSpinnerData {
        ENGINE_RECORD(ProjectileSpinnerData)
    public:
        engine::Ref<engine::Transform> FollowTarget;
        float Distance = 0.f;
        float RotationSpeed = 0.f;
        int Count = 0;
        engine::Ref<Projectile> ProjectileTemplate;
        static void Reflect(engine::TypeBuilder<ProjectileSpinnerData>& t);
    };

    ProjectileSpinnerData m_spinnerData;
    std::vector<engine::Ref<Projectile>> m_projectiles;
    engine::Event<> ProjectileCountChanged;

    int ProjectileCount() const { return static_cast<int>(m_projectiles.size()); }
    void Initialize(const ProjectileSpinnerData& spinnerData, int count);
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<ProjectileSpinner>& t);

private:
    void OnProjectileDestroyed(Projectile* projectile);
    engine::Vector3 RingPosition(int index, int of) const;
    // Runs parallel to m_projectiles: entry i releases the subscription on projectile i, so both
    // lists change together.
    std::vector<engine::EventToken> m_tokens;
    // Holds Update back until Initialize has supplied settings, even if m_spinnerData was filled
    // by reflection.
    bool m_hasData = false;
};
