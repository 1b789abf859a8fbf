/*
 * Declares three EnemyBehaviour subclasses that pair per-frame updates with engine routines: a
 * turn, wind-up and dash, a timed flight from the hero, and a looping summon-and-dash script.
 * Tuning values and run-time state sit side by side as public members, and a routine's handle is
 * stored beside the flags that go with it. The three classes hold a reference to an
 * EnemyRangeDetection, whose flags tell whether the hero is within aggro or attack range.
 */
#pragma once
// Enemy behaviours that dash, flee or follow a fixed summon-and-dash script.
#include <cstdint>

#include "combat/EnemyBehaviour.h"
#include "engine/AnimationCurve.h"

class EnemyRangeDetection;
class EnemySpawnArea;
class SFXConfig;
class VFX;

// Chases, then turns to the hero, winds up and dashes a fixed distance straight ahead.
class EnemyBehaviour_Thrust : public EnemyBehaviour {
    ENGINE_TYPE(EnemyBehaviour_Thrust, EnemyBehaviour)
public:
    engine::Ref<EnemyRangeDetection> m_rangeDetection;
    float m_delayBeforeThrust = 1.f;
    float m_delayAfterThrust = 0.5f;
    // With the defaults, 4 units covered in 0.4 seconds give a mean speed of 10 units per second;
    // changing either value alone changes that speed.
    float m_thrustLength = 4.f;
    float m_thrustTime = 0.4f;
    engine::Vector3 m_hitPivotOffset{0.f, 1.f, 0.5f};
    float m_hitRange = 1.f;
    // The default is a straight line from 0 to 1, so the halfway point gives 0.5.
    engine::AnimationCurve m_velocityCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    // Zero, taken as a layer mask, selects no layer, so the default names nothing to stop at.
    uint32_t m_layerToStopThrust = 0;
    bool m_destroyBlocksOnThrust = false;
    bool m_hitPlayer = false;
    bool m_thrusting = false;
    engine::RoutineHandle m_thrustSequence;
    engine::Ref<VFX> m_thrustVFX;

    // The leading :: is needed because the base class has a member called Enemy, which hides the
    // class of the same name inside this scope.
    void Initialize(::Enemy* enemy) override;
    void MyUpdate() override;
    void DeInitialize() override;
    void UpdateState();
    void StartThrust();
    void StopThrust();
    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<EnemyBehaviour_Thrust>& t);

protected:
    engine::Routine ThrustSequence();
};

// Shows up, runs away from the hero in random hops and vanishes after its lifetime.
class EnemyBehaviour_AvoidPlayer : public EnemyBehaviour {
    ENGINE_TYPE(EnemyBehaviour_AvoidPlayer, EnemyBehaviour)
public:
    static constexpr float kFleeDistance = 8.f;
    static constexpr float kNavMeshSearchRadius = 100.f;

    engine::Ref<EnemyRangeDetection> m_rangeDetection;
    engine::Vector2 m_stillSecondsMinMax{0.5f, 1.f};
    float m_randomSpotRange = 0.f;
    float m_lifetime = 5.f;
    // Run-time counter, kept apart from m_lifetime so that counting leaves the tuned limit
    // unchanged.
    float m_lifetimeTimer = 0.f;
    engine::Ref<VFX> m_disappearVFX;
    engine::Ref<SFXConfig> m_appearSFX;
    engine::Ref<SFXConfig> m_disappearSFX;
    engine::RoutineHandle m_avoidanceSequence;
    bool m_awakened = false;
    bool m_disappeared = false;

    void Initialize(::Enemy* enemy) override;
    void MyUpdate() override;
    void StartAvoidance();
    // Vanishes without dying: no death handler, reward or kill report.
    void Disappear();
    engine::Vector3 GetMoveTarget() const;
    // Static, so the result can depend only on the given position and the navigation mesh, not on
    // this enemy's state.
    static engine::Vector3 SamplePositionToNavMesh(const engine::Vector3& position);

    static void Reflect(engine::TypeBuilder<EnemyBehaviour_AvoidPlayer>& t);

protected:
    engine::Routine AwakenSequence();
    engine::Routine AvoidanceSequence();
};

// A fixed script: summon, then cycles of attack and dash, then summon again.
class EnemyBehaviour_IdleSummonAttackThrust : public EnemyBehaviour {
    ENGINE_TYPE(EnemyBehaviour_IdleSummonAttackThrust, EnemyBehaviour)
public:
    static constexpr int kSummonIndexStart = 1000;

    engine::Vector2 m_idleTimeMinMax{0.5f, 1.f};
    engine::Ref<EnemySpawnArea> m_summonSpawner;
    int m_summonLoopInterval = 1;
    int m_summonIndex = 0;
    float m_attackThrustDamage = 0.f;
    // This dash is tuned by speed, unlike EnemyBehaviour_Thrust, which is given a length and a
    // time.
    float m_thrustSpeed = 8.f;
    float m_hitRange = 1.f;
    engine::AnimationCurve m_velocityCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    uint32_t m_layerToStopThrust = 0;
    engine::Ref<EnemyRangeDetection> m_rangeDetection;
    bool m_hitPlayer = false;
    engine::RoutineHandle m_sequence;
    engine::RoutineHandle m_thrustSequence;

    void Initialize(::Enemy* enemy) override;
    void DeInitialize() override;
    void MyUpdate() override;

    static void Reflect(engine::TypeBuilder<EnemyBehaviour_IdleSummonAttackThrust>& t);

protected:
    engine::Routine Sequence();
    engine::Routine ThrustSequence();

private:
    engine::Routine IdlePause();
    engine::Routine Summon();
    engine::Routine AttackStep();
};
