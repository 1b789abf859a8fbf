#pragma once
// A projectile pushed once along its direction; it may home and bounce off walls.
#include <limits>

#include "hero/Projectile.h"

class Projectile_Straight : public Projectile {
    ENGINE_TYPE(Projectile_Straight, Projectile)
public:
    float m_speed = 0.f;
    float m_guidingStrength = 0.f;
    int m_bounces = 0;
    int m_bounceIndex = 0;
    engine::Vector3 m_prevVelocity{0.f};
    float m_hitTimer = 0.f;
    ::AttackData m_origAttackData;

    using Projectile::Initialize;
    void Initialize(const engine::Vector3& dir, const ::AttackData& aData,
                    const std::vector<engine::Ref<Destroyable>>* excludeHitsTo = nullptr) override;
    void Update() override;
    void FixedUpdate() override;
    void ChangeDirection(const engine::Vector3& dir) override;
    void OnCollisionEnter(engine::Collision* collision) override;

    static void Reflect(engine::TypeBuilder<Projectile_Straight>& t);

private:
    void Push(const engine::Vector3& dir);
    // Sweeps the way flown since the last physics step; true when it met terrain (bounced or ended).
    bool MeetTerrain(engine::Rigidbody& rb);
    engine::Vector3 m_prevPosition{0.f};
    // The velocity last faced, exactly (none at first), the turn that faces it and the rotation that gave.
    engine::Vector3 m_facedVelocity{std::numeric_limits<float>::quiet_NaN()};
    engine::Quaternion m_look{1, 0, 0, 0};
    engine::Quaternion m_facedRotation{1, 0, 0, 0};
    void Bounce(engine::Collision* collision);
};
