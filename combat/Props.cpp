/*
 * Small independent components for scene objects, each doing one simple job at Awake, Start or
 * Update: pushing debris apart, destroying objects or switching colliders off. They share no
 * state.
 */
#include "combat/Props.h"

#include "engine/Random.h"

void ApplyForceToChildRigidbodies::Reflect(engine::TypeBuilder<ApplyForceToChildRigidbodies>& t) {
    t.field("m_forcePoint", &ApplyForceToChildRigidbodies::m_forcePoint)
        .field("m_force", &ApplyForceToChildRigidbodies::m_force)
        .field("m_torque", &ApplyForceToChildRigidbodies::m_torque);
}
ENGINE_REGISTER(ApplyForceToChildRigidbodies);

void ApplyForceToChildRigidbodies::Start() {
    // The offset is added in world axes, so turning the object does not turn the blast point with
    // it.
    const engine::Vector3 centre = transform()->position() + m_forcePoint;
    for (engine::Rigidbody* rb : GetComponentsInChildren<engine::Rigidbody>(true)) {
        // Each body draws its own factor: a force of 100 lands between 80 and 120, which keeps the
        // pieces from flying off uniformly.
        rb->AddExplosionForce(m_force * engine::Random::Range(0.8f, 1.2f), centre, kRadius);
        rb->AddTorque({engine::Random::Range(-m_torque, m_torque), engine::Random::Range(-m_torque, m_torque),
                       engine::Random::Range(-m_torque, m_torque)});
    }
}

ENGINE_REGISTER(AverageDPSCounter);

void DestroyAfterSeconds::Reflect(engine::TypeBuilder<DestroyAfterSeconds>& t) {
    t.field("m_seconds", &DestroyAfterSeconds::m_seconds);
}
ENGINE_REGISTER(DestroyAfterSeconds);

// The countdown begins at Start, so time spent before that is not included.
void DestroyAfterSeconds::Start() { engine::World::Destroy(gameObject(), m_seconds); }

void DestroyIfYPositionLowerThan::Reflect(engine::TypeBuilder<DestroyIfYPositionLowerThan>& t) {
    t.field("m_yLimit", &DestroyIfYPositionLowerThan::m_yLimit);
}
ENGINE_REGISTER(DestroyIfYPositionLowerThan);

void DestroyIfYPositionLowerThan::Update() {
    // Strictly below the limit; an object resting exactly on it stays.
    if (transform()->position().y < m_yLimit) engine::World::Destroy(gameObject());
}

void DestroyObjectOnStart::Reflect(engine::TypeBuilder<DestroyObjectOnStart>& t) {
    t.field("m_objects", &DestroyObjectOnStart::m_objects);
}
ENGINE_REGISTER(DestroyObjectOnStart);

void DestroyObjectOnStart::Start() {
    // Empty entries are skipped, and this component's own object survives unless it is listed.
    for (const auto& object : m_objects)
        if (object) engine::World::Destroy(object.get());
}

ENGINE_REGISTER(DisableAllColliders);

void DisableAllColliders::Awake() {
    // Covers the colliders present at Awake, on inactive children too; any added later stay
    // enabled.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) c->set_enabled(false);
}

void DisableCollider::Reflect(engine::TypeBuilder<DisableCollider>& t) {
    t.field("meshColliderToDisable", &DisableCollider::meshColliderToDisable);
}
ENGINE_REGISTER(DisableCollider);

void DisableCollider::Start() {
    if (meshColliderToDisable) meshColliderToDisable->set_enabled(false);
}
