/*
 * Declares the pickup's state and engine callbacks, and four subclasses that add no behaviour of
 * their own. m_rb marks the phase: set while the pickup falls, null once it has landed or begun
 * its flight. m_collected turns true when rewards are delivered and the class does not set it
 * back, so an object makes one flight.
 */
#pragma once
// A visible pickup of a run: falls fast, rests where it lands and flies to the
// hero when the rewards are delivered. The kinds only tell the templates apart.
#include "engine/AnimationCurve.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

namespace engine {
class Rigidbody;
}

class Collectible : public engine::MonoBehaviour {
    ENGINE_TYPE(Collectible, engine::MonoBehaviour)
public:
    static constexpr float kExtraFallForce = 20.f;

    engine::AnimationCurve m_flyCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    engine::Ref<engine::GameObject> m_destroyTemplate;
    // Found in Start and null before it, so code using it checks first.
    engine::Ref<engine::Rigidbody> m_rb;
    float m_collectAnimTime = 0.25f;
    bool m_collected = false;

    // Works even in mid-flight, since Fly reads the field again each frame.
    void SetCollectAnimationTime(float animTime) { m_collectAnimTime = animTime; }

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(engine::Collision* collision) override;

    static void Reflect(engine::TypeBuilder<Collectible>& t);

private:
    void OnDeliverRewards();
    engine::Routine Fly();
    // Bound to the enabled state: OnEnable makes it, OnDisable ends it.
    engine::ScopedSubscription<> m_deliverRewards;
};

class CollectibleCoin : public Collectible {
    ENGINE_TYPE(CollectibleCoin, Collectible)
public:
    static void Reflect(engine::TypeBuilder<CollectibleCoin>&) {}
};

class CollectibleDamage : public Collectible {
    ENGINE_TYPE(CollectibleDamage, Collectible)
public:
    static void Reflect(engine::TypeBuilder<CollectibleDamage>&) {}
};

class CollectibleHealth : public Collectible {
    ENGINE_TYPE(CollectibleHealth, Collectible)
public:
    static void Reflect(engine::TypeBuilder<CollectibleHealth>&) {}
};

class CollectibleXP : public Collectible {
    ENGINE_TYPE(CollectibleXP, Collectible)
public:
    static void Reflect(engine::TypeBuilder<CollectibleXP>&) {}
};
