/*
 * Drives an enemy's health phases, idle wandering and arena time limit for the Enemy that owns it.
 * Initialize must come first: it takes phase 0, finds the agent and subscribes to the owner's
 * DamageReceived, through which later hits select phases. HState, the copy of the current phase,
 * supplies the speed, range and pauses the other methods read. While m_idleSequence holds a
 * handle, StartIdle does nothing.
 */
#include "combat/EnemyBehaviour.h"

#include "combat/AttackData.h"
#include "combat/CharacterStateController.h"
#include "combat/Enemy.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/RandomUtils.h"
#include "hero/ProjectileSpawner.h"
#include "levels/BattleArena.h"
#include "levels/QuestArena.h"

namespace {
constexpr float kIdleRetryDelay = 0.2f;
constexpr float kArrivalDistance = 0.2f;

void SetOwnerState(Enemy* owner, CharacterStateController::STATE state) {
    if (owner && owner->States) owner->States->SetState(state, false);
}
}  // namespace

void EnemyBehaviour::HealthState::Reflect(engine::TypeBuilder<HealthState>& t) {
    t.field("Health", &HealthState::Health)
        .field("IdleIntervalMinMax", &HealthState::IdleIntervalMinMax)
        .field("IdleRange", &HealthState::IdleRange)
        .field("MoveSpeed", &HealthState::MoveSpeed)
        .field("Animator", &HealthState::Animator)
        .field("ClipOnStateEnter", &HealthState::ClipOnStateEnter)
        .field("m_onActivateEvent", &HealthState::m_onActivateEvent);
}
ENGINE_REGISTER(EnemyBehaviour::HealthState);

void EnemyBehaviour::HealthState::Activate() {
    Activated = true;
    if (Animator && ClipOnStateEnter) Animator->Play(ClipOnStateEnter->name());
    m_onActivateEvent.Invoke();
}

void EnemyBehaviour::Reflect(engine::TypeBuilder<EnemyBehaviour>& t) {
    t.field("m_idleStyle", &EnemyBehaviour::m_idleStyle).field("m_healthStates", &EnemyBehaviour::m_healthStates);
}
ENGINE_REGISTER(EnemyBehaviour);

void EnemyBehaviour::Initialize(::Enemy* enemy) {
    Enemy = enemy;
    if (m_healthStates.empty()) {
        engine::Debug::LogError("EnemyBehaviour on '" + gameObject()->name() +
                                "' has no health states: using one full-health phase");
        // The default phase has speed 0 and range 0, so such an enemy does not wander.
        m_healthStates.emplace_back();
    }
    SetHealthState(0);
    // Drops the earlier subscription first; otherwise a second initialisation would handle each
    // hit twice.
    if (m_damageSource) m_damageSource->DamageReceived.Unsubscribe(m_damageToken);
    m_damageSource = enemy;
    if (enemy) m_damageToken = enemy->DamageReceived.Subscribe([this](const AttackData& a) { OnDamageReceived(a); });
    Agent = GetComponent<engine::NavMeshAgent>();
    if (Agent) Agent->set_speed(HState.MoveSpeed);
    Initialized = true;
}

void EnemyBehaviour::SetHealthState(int index) {
    m_healthStateIndex = index;
    HealthState& state = m_healthStates[static_cast<size_t>(index)];
    // Activated through the reference and before the copy, so both the array element and HState
    // carry the flag.
    state.Activate();
    HState = state;
}

void EnemyBehaviour::DeInitialize() {
    for (ProjectileSpawner* spawner : GetComponentsInChildren<ProjectileSpawner>(false)) spawner->DestroyProjectiles();
}

void EnemyBehaviour::MyUpdate() {
    if (!BattleArena) return;
    m_aliveTimer += engine::Time::deltaTime();
    // Time gathers only in a battle arena and while Enemy::Update calls this step. Past 90 seconds
    // the enemy dies through OnDeath, without a damage event.
    if (m_aliveTimer > kBattleArenaTimeLimit && Enemy && Enemy->Alive) {
        Enemy->Health = -1.f;
        Enemy->OnDeath();
    }
}


void EnemyBehaviour::SetBehaviourEnabled(bool enabled) {
    BehaviourEnabled = enabled;
    if (Agent) Agent->set_enabled(enabled);
    if (enabled) StartPosition = transform()->position();
    // Stopped and cleared in both directions, so StartIdle can begin afresh after either switch.
    if (m_idleSequence) StopRoutine(m_idleSequence);
    m_idleSequence = {};
}

void EnemyBehaviour::SetMoveSpeed(float speed) {
    if (Agent) Agent->set_speed(speed);
}

float EnemyBehaviour::GetMoveSpeed() const { return Agent ? Agent->speed() : 0.f; }

void EnemyBehaviour::OnDamageReceived(const AttackData&) {
    if (!Enemy) return;
    for (int i = static_cast<int>(m_healthStates.size()) - 1; i >= 0; --i) {
        const HealthState& state = m_healthStates[static_cast<size_t>(i)];
        // Activated phases are not entered again. With thresholds 1, 0.6 and 0.3 and a maximum of
        // 100, a hit down to 55 skips the last phase (55 > 30) and enters the middle one (55 <=
        // 60).
        if (state.Activated || Enemy->Health > Enemy->MaxHealth * state.Health) continue;
        SetHealthState(i);
        // The handle stays, so StartIdle keeps doing nothing until it is cleared.
        if (HState.MoveSpeed <= 0.f && m_idleSequence) StopRoutine(m_idleSequence);
    }
}

void EnemyBehaviour::SetBattleArena(::BattleArena* arena) {
    // Null releases the enemy from its arena, and MyUpdate then stops counting.
    BattleArena = arena;
    if (arena) arena->AddEnemy(Enemy.get());
}

void EnemyBehaviour::SetQuestArena(::QuestArena* arena) { QuestArena = arena; }

void EnemyBehaviour::StartIdle() {
    if (m_idleSequence != engine::RoutineHandle{}) return;
    m_idleSequence = StartRoutine(IdleSequence());
}

void EnemyBehaviour::StopIdle() {
    if (m_idleSequence) StopRoutine(m_idleSequence);
    m_idleSequence = {};
}

engine::Vector3 EnemyBehaviour::GetIdleTargetPos() const {
    // The point in the unit circle is scaled to the range and laid on the ground plane: (0.6,
    // -0.4) at range 5 becomes the offset (3, 0, -2).
    const engine::Vector2 p = engine::Random::insideUnitCircle() * HState.IdleRange;
    const engine::Vector3 offset(p.x, 0.f, p.y);
    switch (m_idleStyle) {
        // Measured from the current place, so the enemy can drift far away; ReturnToOrigin keeps
        // its targets within IdleRange of StartPosition.
        case IDLE_STYLE::IdleAnywhere: return transform()->position() + offset;
        case IDLE_STYLE::ReturnToOrigin: return StartPosition + offset;
    }
    return transform()->position();
}

bool EnemyBehaviour::IsStopped() const {
    // Counting this as stopped keeps IdleSequence from waiting for an arrival that cannot happen.
    if (!Agent || !Agent->isOnNavMesh()) return true;
    return engine::Vec3::Distance(transform()->position(), Agent->destination()) < kArrivalDistance;
}

engine::Routine EnemyBehaviour::IdleSequence() {
    if (HState.IdleRange <= 0.f) {
        SetOwnerState(Enemy.get(), CharacterStateController::STATE::Idle);
        co_return;
    }
    while (true) {
        if (!Enemy || !Enemy->Alive) co_return;
        SetOwnerState(Enemy.get(), CharacterStateController::STATE::Idle);
        co_await engine::WaitForSeconds(RandomUtils::Range(HState.IdleIntervalMinMax.x, HState.IdleIntervalMinMax.y));
        // Picks a new random point every 0.2 seconds until the agent reports a complete path; the
        // pause also follows a successful pick, before the move state begins.
        while (true) {
            bool complete = false;
            if (Agent && Agent->enabled() && Agent->isOnNavMesh()) {
                m_targetPos = GetIdleTargetPos();
                Agent->SetDestination(m_targetPos);
                complete = Agent->pathStatus() == engine::NavMeshPathStatus::PathComplete;
            }
            co_await engine::WaitForSeconds(kIdleRetryDelay);
            if (complete) break;
        }
        SetOwnerState(Enemy.get(), CharacterStateController::STATE::Move);
        co_await engine::WaitUntil([this] { return IsStopped(); });
    }
}

void EnemyBehaviour::OnDestroy() {
    // The handler captures this object, so it must be removed before the owner's next hit calls
    // into a destroyed behaviour.
    if (m_damageSource) m_damageSource->DamageReceived.Unsubscribe(m_damageToken);
    m_damageSource = nullptr;
}
