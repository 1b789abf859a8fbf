/*
 * Declares the states a character can be in, each a component with hooks for start, update, fixed
 * update and end. CharacterStateController picks the current one and calls these hooks, so a state
 * does not switch itself on. The base class finds the owning character, and the derived states act
 * on that character's animator and navigation agent.
 */
#pragma once
// The states of a character's state machine.
#include <vector>

#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class Attack;
class Character;
class Destroyable;
class Enemy;
class EnemyRangeDetection;
class LoopedSFX;
class SFXConfig;
class Trajectory;
class VFX;

// The hooks are empty by default; only the walk and attack states override OnStateEnd, and only
// the attack state does work on each update.
class CharacterState : public engine::MonoBehaviour {
    ENGINE_TYPE(CharacterState, engine::MonoBehaviour)
public:
    // Found in the parent chain, the state's own object included.
    engine::Ref<::Character> Character;

    void Awake() override;
    virtual void OnStateStart() {}
    virtual void OnStateUpdate() {}
    virtual void OnStateFixedUpdate() {}
    virtual void OnStateEnd() {}

    static void Reflect(engine::TypeBuilder<CharacterState>&) {}
};

class CharacterState_Idle : public CharacterState {
    ENGINE_TYPE(CharacterState_Idle, CharacterState)
public:
    engine::Ref<engine::NavMeshAgent> m_agent;

    void Awake() override;
    void OnStateStart() override;
    static void Reflect(engine::TypeBuilder<CharacterState_Idle>&) {}
};

class CharacterState_Walk : public CharacterState {
    ENGINE_TYPE(CharacterState_Walk, CharacterState)
public:
    engine::Ref<engine::Rigidbody> m_rb;
    engine::Ref<engine::NavMeshAgent> m_agent;
    engine::Ref<LoopedSFX> m_movementSFX;
    engine::Ref<VFX> m_movementVFX;
    // The point last given to the agent, after any move onto the surface; SetTarget compares new
    // requests with it.
    engine::Vector3 m_target{0.f};

    void Awake() override;
    void OnStateStart() override;
    void OnStateEnd() override;
    // Sends the agent to the point (moved onto the navigation surface when the agent is off it).
    virtual void SetTarget(const engine::Vector3& target);
    static void Reflect(engine::TypeBuilder<CharacterState_Walk>& t);
};

class CharacterState_Attack : public CharacterState {
    ENGINE_TYPE(CharacterState_Attack, CharacterState)
public:
    std::vector<engine::Ref<::Attack>> Attacks;
    // Read at the moment of release, so a target changed during the attack clip is the one that
    // gets hit.
    engine::Ref<Destroyable> m_target;
    engine::Ref<engine::NavMeshAgent> m_agent;
    engine::Ref<Enemy> m_enemy;
    engine::Ref<EnemyRangeDetection> m_rangeDetection;
    // Seconds of turning after the state starts; zero or less leaves turning on for the whole
    // state.
    float m_aimTime = 0.f;
    float m_aimTimer = 0.f;
    // The body's forward at the last aiming update, passed to every attack component on release.
    // It stays as it was once the aim time has run out.
    engine::Vector3 m_aimDirection{0.f};
    engine::Ref<engine::Transform> m_projectileSpawnNode;
    engine::Ref<::Trajectory> m_trajectoryTemplate;
    // The instance made from the template, kept between attacks and only switched on and off.
    engine::Ref<::Trajectory> Trajectory;
    engine::Ref<VFX> m_attackVFX;
    engine::Ref<SFXConfig> m_attackSFX;
    float m_maxRotationDegreesPerSecond = 360.f;

    void Awake() override;
    void OnStateStart() override;
    void OnStateUpdate() override;
    void OnStateEnd() override;
    void SetTarget(Destroyable* target);
    // The release moment of an attack (called by the attack clip's event).
    void Attack();
    // The bare release: it makes none of the alive or range checks of Attack and plays no effects.
    void PerformAttack();
    static void Reflect(engine::TypeBuilder<CharacterState_Attack>& t);

private:
    // The attack components and the agent, looked up on the state's first use.
    void FindLate();
    // Set on the first lookup and never cleared, so the attack list is built once.
    bool m_foundLate = false;
};

class CharacterState_Die : public CharacterState {
    ENGINE_TYPE(CharacterState_Die, CharacterState)
public:
    // Counted from the end of the animation, not from the moment of death.
    float m_delayDestroy = 0.f;

    void OnStateStart() override;
    static void Reflect(engine::TypeBuilder<CharacterState_Die>& t);

private:
    engine::Routine DestroyAfterClip();
};

class CharacterState_Summon : public CharacterState {
    ENGINE_TYPE(CharacterState_Summon, CharacterState)
public:
    void OnStateStart() override;
    static void Reflect(engine::TypeBuilder<CharacterState_Summon>&) {}
};

class CharacterState_Appear : public CharacterState {
    ENGINE_TYPE(CharacterState_Appear, CharacterState)
public:
    void OnStateStart() override;
    static void Reflect(engine::TypeBuilder<CharacterState_Appear>&) {}
};
