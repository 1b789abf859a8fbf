/*
 * Declares independent components that hook their work onto engine callbacks: the one-shot props
 * use Start or Awake, while the height check uses Update and so can act on a later frame.
 * AverageDPSCounter adds no callback and no data. The classes share no state, and their settings
 * are public members with defaults; the two classes without settings have an empty Reflect.
 */
#pragma once
// Small scene props that push, destroy or disable things, mostly once.
#include <vector>

#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/Reflection.h"

class ApplyForceToChildRigidbodies : public engine::MonoBehaviour {
    ENGINE_TYPE(ApplyForceToChildRigidbodies, engine::MonoBehaviour)
public:
    // One compile-time value for all instances, unlike the point, force and torque below, which
    // each instance holds for itself.
    static constexpr float kRadius = 10.f;
    engine::Vector3 m_forcePoint{0.f};
    float m_force = 0.f;
    float m_torque = 0.f;

    void Start() override;
    static void Reflect(engine::TypeBuilder<ApplyForceToChildRigidbodies>& t);
};

class AverageDPSCounter : public engine::MonoBehaviour {
    ENGINE_TYPE(AverageDPSCounter, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<AverageDPSCounter>&) {}
};

class DestroyAfterSeconds : public engine::MonoBehaviour {
    ENGINE_TYPE(DestroyAfterSeconds, engine::MonoBehaviour)
public:
    float m_seconds = 0.f;

    void Start() override;
    static void Reflect(engine::TypeBuilder<DestroyAfterSeconds>& t);
};

class DestroyIfYPositionLowerThan : public engine::MonoBehaviour {
    ENGINE_TYPE(DestroyIfYPositionLowerThan, engine::MonoBehaviour)
public:
    float m_yLimit = -20.f;

    void Update() override;
    static void Reflect(engine::TypeBuilder<DestroyIfYPositionLowerThan>& t);
};

class DestroyObjectOnStart : public engine::MonoBehaviour {
    ENGINE_TYPE(DestroyObjectOnStart, engine::MonoBehaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> m_objects;

    void Start() override;
    static void Reflect(engine::TypeBuilder<DestroyObjectOnStart>& t);
};

class DisableAllColliders : public engine::MonoBehaviour {
    ENGINE_TYPE(DisableAllColliders, engine::MonoBehaviour)
public:
    // Hooks Awake where the other one-shot props here hook Start, so moving it would change when
    // the colliders go relative to them.
    void Awake() override;
    static void Reflect(engine::TypeBuilder<DisableAllColliders>&) {}
};

class DisableCollider : public engine::MonoBehaviour {
    ENGINE_TYPE(DisableCollider, engine::MonoBehaviour)
public:
    engine::Ref<engine::MeshCollider> meshColliderToDisable;

    void Start() override;
    static void Reflect(engine::TypeBuilder<DisableCollider>& t);
};
