#pragma once
// Enemy behaviours that close in: the chaser, the two random hoppers and the jumper.
#include <vector>

#include "combat/EnemyBehaviour.h"
#include "engine/AnimationCurve.h"
#include "foundation/AudioClipData.h"

class Attack;
class EnemyRangeDetection;

// Chases the hero and attacks on a cooldown drawn once.
class EnemyBehaviour_Basic : public EnemyBehaviour {
    ENGINE_TYPE(EnemyBehaviour_Basic, EnemyBehaviour)
public:
    engine::Vector2 m_delayBetweenAttacksMinMax{1.f, 1.f};
    float m_delayBetweenAttacks = 0.f;
    float m_attackTimer = 0.f;
    engine::Ref<EnemyRangeDetection> m_rangeDetection;
    bool m_targetableWhenMoving = true;
    bool m_facePlayerConstantly = false;

    void Initialize(::Enemy* enemy) override;
    void MyUpdate() override;
    void UpdateState();

    static void Reflect(engine::TypeBuilder<EnemyBehaviour_Basic>& t);
};

// Closes in by random hops and attacks on a fixed cooldown.
class EnemyBehaviour_RandomApproach : public EnemyBehaviour {
    ENGINE_TYPE(EnemyBehaviour_RandomApproach, EnemyBehaviour)
public:
    engine::Ref<EnemyRangeDetection> m_rangeDetection;
    float m_delayBetweenAttacks = 1.f;
    float m_attackTimer = 0.f;
    engine::Vector2 m_stillSecondsMinMax{0.5f, 1.f};
    float m_randomSpotRange = 0.f;
    engine::RoutineHandle m_approachLogicSequence;

    void Initialize(::Enemy* enemy) override;
    void MyUpdate() override;
    void UpdateState();
    void StartApproach();
    void EndApproach();
    engine::Vector3 GetApproachTarget() const;

    static void Reflect(engine::TypeBuilder<EnemyBehaviour_RandomApproach>& t);

protected:
    engine::Routine ApproachLogic();
};

// Random hops with a projectile volley in the middle of each pause; attacks whenever in range.
class EnemyBehaviour_RandomApproach_TimedProjectiles : public EnemyBehaviour {
    ENGINE_TYPE(EnemyBehaviour_RandomApproach_TimedProjectiles, EnemyBehaviour)
public:
    engine::Ref<EnemyRangeDetection> m_rangeDetection;
    engine::Vector2 m_stillSecondsMinMax{0.5f, 1.f};
    float m_randomSpotRange = 0.f;
    engine::Ref<Attack> m_attackProjectiles;
    float m_minProjectileAttackInterval = 1.f;
    float m_projectileAttackTimer = 0.f;
    engine::RoutineHandle m_approachLogicSequence;

    void Initialize(::Enemy* enemy) override;
    void MyUpdate() override;
    void UpdateState();
    void StartApproach();
    void EndApproach();
    engine::Vector3 GetApproachTarget() const;

    static void Reflect(engine::TypeBuilder<EnemyBehaviour_RandomApproach_TimedProjectiles>& t);

protected:
    engine::Routine ApproachLogic();
};

// Hops around its home on a timer and strikes where it lands.
class EnemyBehaviour_Jumper : public EnemyBehaviour {
    ENGINE_TYPE(EnemyBehaviour_Jumper, EnemyBehaviour)
public:
    engine::Vector2 m_jumpIntervalMinMax{1.f, 2.f};
    engine::AnimationCurve m_jumpCurve;
    float m_jumpTime = 0.5f;
    float m_jumpHeight = 1.f;
    float m_jumpRadius = 3.f;
    engine::Ref<engine::GameObject> m_landFXTemplate;
    std::vector<engine::Ref<Attack>> m_landAttacks;
    AudioClipData m_landSFX;
    engine::Vector3 m_startPos{0.f};
    engine::RoutineHandle m_jumpSequence;
    engine::Ref<EnemyRangeDetection> m_rangeDetection;

    void Initialize(::Enemy* enemy) override;
    void DeInitialize() override;
    void MyUpdate() override;

    static void Reflect(engine::TypeBuilder<EnemyBehaviour_Jumper>& t);

protected:
    engine::Routine JumpSequence();
};
