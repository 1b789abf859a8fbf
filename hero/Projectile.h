#pragma once
// A pooled shot: armed with a damage packet, hands it to what it touches and
// goes back to the run's pool.
#include <cstdint>
#include <vector>

#include "combat/AttackData.h"
#include "engine/AnimationCurve.h"
#include "engine/Event.h"
#include "engine/Physics.h"
#include "engine/Reflection.h"

class Destroyable;
class ProjectileEffect;
class ProjectileSkill;
class SFXConfig;
class VFX;

class Projectile : public engine::MonoBehaviour {
    ENGINE_TYPE(Projectile, engine::MonoBehaviour)
public:
    engine::Event<Projectile*> Destroyed;
    ::AttackData AttackData;
    std::vector<engine::Ref<ProjectileSkill>> m_projectileSkills;
    engine::Ref<engine::Collider> Collider;
    engine::Ref<engine::Rigidbody> RB;
    float m_lifetime = 5.f;
    float m_delayBeforeDestroy = 0.f;
    bool m_fixedHeight = true;
    bool m_raycastHeightToGround = false;
    bool m_allowForcedDestroy = true;
    bool m_alwaysDestroyOnFirstHit = false;
    float m_height = 0.f;
    float m_damageMultiplier = 1.f;
    std::vector<engine::Ref<ProjectileEffect>> m_projectileEffects;
    engine::Ref<VFX> m_flyFX;
    engine::Ref<VFX> m_attackVFX;
    engine::Ref<SFXConfig> m_attackSFX;
    engine::Ref<SFXConfig> m_hitDestroyableSFX;
    engine::Ref<SFXConfig> m_hitTerrainSFX;
    std::vector<engine::Ref<Destroyable>> m_hitDestroyables;
    bool m_willDestroy = false;
    bool m_fixedHeightReal = false;
    float m_timer = 0.f;

    // An instance of the template's object from the run's pool, placed and active.
    Projectile* Instantiate(const engine::Vector3& position, const engine::Quaternion& rotation) const;

    // Directional arming; the base ignores the direction. Listed actors are not hit in this flight.
    virtual void Initialize(const engine::Vector3& dir, const ::AttackData& aData,
                            const std::vector<engine::Ref<Destroyable>>* excludeHitsTo = nullptr);
    // Lob arming; the base arms without exclusions.
    struct PredictedData;
    virtual void Initialize(PredictedData& pData, const ::AttackData& aData);
    void Update() override;
    virtual void ChangeDirection(const engine::Vector3& dir);
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(engine::Collision* collision) override;
    // Once per flight: back to the pool.
    virtual void Destroy();

    void AddProjectileSkill(ProjectileSkill* skill);
    float KnockbackMultiplier() const;

    void OnHitDestroyable(Destroyable* target, const engine::Vector3& hitPos);
    void OnHitTerrain(const engine::Vector3& hitPos);

    // Whether an accepted actor hit leaves the projectile flying.
    static bool SurvivesHit(bool alwaysDestroyOnFirstHit, ::Team side, int actorsHit, int piercing, int ricochets);

    // Grows with every arming; tells one flight of a pooled object from the next.
    uint32_t Flight() const { return m_flight; }

    void Awake() override;
    static void Reflect(engine::TypeBuilder<Projectile>& t);

protected:
    // The common arming; false when the spawn test already ended the flight.
    bool Arm(const ::AttackData& aData, const std::vector<engine::Ref<Destroyable>>* excludeHitsTo);
    // Base collision handling.
    void HandleCollision(engine::Collision* collision);
    // Has the physics step sweep the shot's path against solid terrain (see TerrainOnPath).
    void SweepPathForTerrain();
    // The first solid terrain the shot's sphere met along its path in the last physics step; actors do not count.
    bool TerrainOnPath(engine::RaycastHit& hit) const;

private:
    uint32_t m_flight = 0;
};

// A lob's flight record (Projectile_Predicted::Data).
struct Projectile::PredictedData {
    engine::Vector3 StartPos{0.f};
    engine::Vector3 EndPos{0.f};
    engine::Vector3 PrevPos{0.f};
    engine::AnimationCurve Curve;
    float Height = 0.f;
    PredictedData() = default;
    PredictedData(const engine::Vector3& start, const engine::Vector3& end, engine::AnimationCurve curve, float height)
        : StartPos(start), EndPos(end), Curve(std::move(curve)), Height(height) {}
};
