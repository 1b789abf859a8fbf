#include "combat/EnemyBehaviour.h"

#include "combat/Enemy.h"
#include "foundation/Placeholder.h"
#include "levels/BattleArena.h"
#include "levels/QuestArena.h"

void EnemyBehaviour::HealthState::Reflect(engine::TypeBuilder<HealthState>& t) {
    t.field("Health", &HealthState::Health).field("MoveSpeed", &HealthState::MoveSpeed);
}
ENGINE_REGISTER(EnemyBehaviour::HealthState);

void EnemyBehaviour::Reflect(engine::TypeBuilder<EnemyBehaviour>& t) {
    t.field("m_healthStates", &EnemyBehaviour::m_healthStates);
}
ENGINE_REGISTER(EnemyBehaviour);

void EnemyBehaviour::Initialize(::Enemy* enemy) {
    Enemy = enemy;
    HState = m_healthStates.empty() ? HealthState{} : m_healthStates.front();
    Agent = GetComponent<engine::NavMeshAgent>();
    if (Agent) Agent->set_speed(HState.MoveSpeed);
    Initialized = true;
}

void EnemyBehaviour::DeInitialize() { placeholder::NotBuilt("EnemyBehaviour::DeInitialize"); }

void EnemyBehaviour::MyUpdate() { placeholder::NotBuilt("EnemyBehaviour::MyUpdate"); }

void EnemyBehaviour::SetBehaviourEnabled(bool enabled) {
    BehaviourEnabled = enabled;
    if (Agent) Agent->set_enabled(enabled);
    if (enabled) StartPosition = transform()->position();
}

void EnemyBehaviour::SetBattleArena(::BattleArena* arena) {
    BattleArena = arena;
    if (arena) arena->AddEnemy(Enemy.get() ? Enemy.get() : GetComponent<::Enemy>());
}

void EnemyBehaviour::SetQuestArena(::QuestArena* arena) { QuestArena = arena; }

void EnemyBehaviour::SetMoveSpeed(float speed) {
    if (Agent) Agent->set_speed(speed);
}

float EnemyBehaviour::GetMoveSpeed() const { return Agent ? Agent->speed() : 0.f; }
