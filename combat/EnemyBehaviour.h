#pragma once
// An enemy's AI: owner binding, the on/off switch, health phases.
#include <vector>

#include "engine/Math.h"
#include "engine/Navigation.h"
#include "engine/Reflection.h"

class Enemy;
class QuestArena;
class BattleArena;

class EnemyBehaviour : public engine::MonoBehaviour {
    ENGINE_TYPE(EnemyBehaviour, engine::MonoBehaviour)
public:
    struct HealthState {
        ENGINE_RECORD(HealthState)
    public:
        float Health = 1.f;
        float MoveSpeed = 0.f;
        static void Reflect(engine::TypeBuilder<HealthState>& t);
    };

    bool Initialized = false;
    engine::Ref<::Enemy> Enemy;
    engine::Ref<engine::NavMeshAgent> Agent;
    engine::Vector3 StartPosition{0.f};
    bool BehaviourEnabled = false;
    engine::Ref<::QuestArena> QuestArena;
    // The battle arena the enemy fights in; none on open terrain.
    engine::Ref<::BattleArena> BattleArena;
    std::vector<HealthState> m_healthStates;
    HealthState HState;

    // Binds the owner, takes the first phase and gives the agent its speed.
    virtual void Initialize(::Enemy* enemy);
    virtual void DeInitialize();
    virtual void MyUpdate();
    // Stores the switch and matches the agent; switching on records the start position.
    void SetBehaviourEnabled(bool enabled);
    void SetMoveSpeed(float speed);
    // Binds the enemy to a battle arena, which lists it for completion.
    void SetBattleArena(::BattleArena* arena);
    void SetQuestArena(::QuestArena* arena);
    float GetMoveSpeed() const;

    static void Reflect(engine::TypeBuilder<EnemyBehaviour>& t);
};
