#pragma once
// An enemy's AI: owner binding, the on/off switch, health phases, arena binding
// with its time limit, and the idle wander around home.
#include <vector>

#include "engine/Animation.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Navigation.h"
#include "engine/PersistentEvent.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class AttackData;
class Enemy;
class QuestArena;
class BattleArena;

class EnemyBehaviour : public engine::MonoBehaviour {
    ENGINE_TYPE(EnemyBehaviour, engine::MonoBehaviour)
public:
    static constexpr float kBattleArenaTimeLimit = 90.f;

    enum class IDLE_STYLE { ReturnToOrigin = 0, IdleAnywhere = 1 };

    struct HealthState {
        ENGINE_RECORD(HealthState)
    public:
        // Fraction of maximum health at or below which the phase becomes active.
        float Health = 1.f;
        engine::Vector2 IdleIntervalMinMax{0.5f, 3.f};
        // Radius of idle wandering and of the home area; 0 or less: no wandering.
        float IdleRange = 0.f;
        float MoveSpeed = 0.f;
        engine::Ref<engine::Animation> Animator;
        engine::Ref<engine::AnimationClip> ClipOnStateEnter;
        engine::PersistentEvent m_onActivateEvent;
        bool Activated = false;

        // Marks the phase activated, plays its entry clip and fires its event.
        void Activate();
        static void Reflect(engine::TypeBuilder<HealthState>& t);
    };

    bool Initialized = false;
    engine::Ref<::Enemy> Enemy;
    engine::Ref<engine::NavMeshAgent> Agent;
    engine::Vector3 StartPosition{0.f};
    bool BehaviourEnabled = false;
    // The battle arena the enemy fights in; none on open terrain.
    engine::Ref<::BattleArena> BattleArena;
    engine::Ref<::QuestArena> QuestArena;
    IDLE_STYLE m_idleStyle = IDLE_STYLE::ReturnToOrigin;
    std::vector<HealthState> m_healthStates;
    // A copy of the current phase (the array element holds its Activated flag).
    HealthState HState;
    engine::RoutineHandle m_idleSequence;
    float m_aliveTimer = 0.f;
    engine::Vector3 m_targetPos{0.f};

    // Binds the owner, takes the first phase and gives the agent its speed.
    virtual void Initialize(::Enemy* enemy);
    // Removes the projectiles fired by the spawners on the object and its active children.
    virtual void DeInitialize();
    // The base step: the battle-arena time limit.
    virtual void MyUpdate();
    // Stores the switch and matches the agent; switching on records the start position.
    void SetBehaviourEnabled(bool enabled);
    void SetMoveSpeed(float speed);
    // Binds the enemy to a battle arena, which lists it for completion.
    void SetBattleArena(::BattleArena* arena);
    void SetQuestArena(::QuestArena* arena);
    float GetMoveSpeed() const;
    // Phase selection after a hit.
    void OnDamageReceived(const AttackData& aData);
    // Starts the idle routine unless a handle (running or finished) is held.
    void StartIdle();
    void StopIdle();
    engine::Vector3 GetIdleTargetPos() const;
    // No agent, an agent off the mesh, or within 0.2 of its destination.
    bool IsStopped() const;
    // Index of the current phase in m_healthStates.
    int CurrentHealthStateIndex() const { return m_healthStateIndex; }

    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<EnemyBehaviour>& t);

protected:
    engine::Routine IdleSequence();

private:
    void SetHealthState(int index);
    int m_healthStateIndex = 0;
    engine::EventToken m_damageToken = 0;
    engine::Ref<::Enemy> m_damageSource;
};
