/*
 * Runs an ordinary enemy from spawn to death by joining its sheet row, state controller, physics
 * body and EnemyBehaviour. Initialize binds these parts and leaves the behaviour off; AppearDelay
 * turns it on, and from then on ReceiveDamage lets hits through and Update steps the behaviour.
 * OnDeath switches it off again, reports the kill and cleans up. OnDisable clears Initialized, so
 * a later Initialize runs in full.
 */
#include "combat/Enemy.h"

#include "combat/CharacterAnimator.h"
#include "combat/CharacterState.h"
#include "combat/CharacterStateController.h"
#include "combat/EnemyBehaviour.h"
#include "economy/Attributes.h"
#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/AudioManager.h"
#include "foundation/GameManager.h"
#include "foundation/GenericSFX.h"
#include "foundation/MetaData.h"
#include "foundation/SFXConfig.h"
#include "hero/PlayerIngame.h"
#include "levels/QuestArena.h"
#include "levels/WorldManager.h"
#include "ui/UI_HealthBarManager.h"

namespace {
constexpr float kHealthBarRange = 40.f;
}

void Enemy::Reflect(engine::TypeBuilder<Enemy>& t) {
    t.field("CanBeTargetedAlways", &Enemy::CanBeTargetedAlways)
        .field("m_rewardOnDeathTemplate", &Enemy::m_rewardOnDeathTemplate)
        .field("m_deathSFX", &Enemy::m_deathSFX)
        .field("m_knockback", &Enemy::m_knockback);
}
ENGINE_REGISTER(Enemy);

EnemyBehaviour* Enemy::Behaviour() {
    if (!m_behaviour) m_behaviour = GetComponent<EnemyBehaviour>();
    return m_behaviour.get();
}

Enemy::ATTACKTYPE Enemy::AttackType() const {
    const std::string text = MetaData::GetString(ID, "AttackType", MetaData::DestroyableData);
    if (text == "Melee") return ATTACKTYPE::Melee;
    if (text == "Ranged") return ATTACKTYPE::Ranged;
    // 0 matches neither named value, so AddedDamage finds no case for it and adds nothing.
    return static_cast<ATTACKTYPE>(0);
}

Enemy::MOVEMENTTYPE Enemy::MovementType() const {
    const std::string text = MetaData::GetString(ID, "MovementType", MetaData::DestroyableData);
    if (text == "Ground") return MOVEMENTTYPE::Ground;
    if (text == "Air") return MOVEMENTTYPE::Air;
    return static_cast<MOVEMENTTYPE>(0);
}

int Enemy::ThreatLevel() const { return MetaData::GetInt(ID, "ThreatLevel", MetaData::DestroyableData); }

void Enemy::Initialize(::Team team, float initDelay) {
    if (Initialized) return;
    MetaData::RequireRow(ID, MetaData::DestroyableData, "enemy " + gameObject()->name(),
                         {"AttackType", "MovementType", "ThreatLevel"});
    Destroyable::Initialize(team, initDelay);
    States = GetComponent<CharacterStateController>();
    if (States) States->Initialize();
    RB = GetComponent<engine::Rigidbody>();
    // Tests whether a value was recorded, not whether it is true. Update later switches gravity on
    // the body, so reading it again at a second initialisation could store the switched value.
    if (RB && !m_fallsAuthored) m_fallsAuthored = RB->useGravity();
    EnemyBehaviour* behaviour = Behaviour();
    if (behaviour) {
        // Must precede the switch-off: this call looks up the agent that SetBehaviourEnabled
        // disables.
        behaviour->Initialize(this);
        behaviour->SetBehaviourEnabled(false);
    } else {
        engine::Debug::LogError("Enemy " + ID + " has no EnemyBehaviour: it takes no hits");
    }
    // Made once and kept, so a repeated initialisation does not create a second reward.
    if (m_rewardOnDeathTemplate && !m_rewardOnDeath)
        m_rewardOnDeath = RewardManager::InstantiateReward(m_rewardOnDeathTemplate.get(), transform());
    AlignToGround();
    WorldManager::DisableShadowReceivanceOnAllChildren(gameObject());
    float delay = initDelay;
    if (States) {
        States->SetState(CharacterStateController::STATE::Appear);
        // With an appear state the awake clip's length replaces initDelay: a delay of 1 and a clip
        // of 2.4 seconds wait 2.4. Without a clip the wait is 0.
        if (States->StateAppear) {
            const AnimationClipData* awake = Animator ? &Animator->m_clipAwake : nullptr;
            delay = awake && awake->Clip ? awake->Clip->length() : 0.f;
        }
    }
    StartRoutine(AppearDelay(delay));
}

engine::Routine Enemy::AppearDelay(float delay) {
    co_await engine::WaitForSeconds(delay);
    // An enemy killed during the wait must stay switched off.
    if (EnemyBehaviour* behaviour = Behaviour(); behaviour && Alive) behaviour->SetBehaviourEnabled(true);
}

// The movement and attack bonuses add up: with DamageToGround 3 and DamageToRanged 2, a ranged
// ground enemy takes 5 more per hit.
float Enemy::AddedDamage() const {
    float added = 0.f;
    switch (MovementType()) {
        case MOVEMENTTYPE::Ground: added += Attributes::DamageToGround; break;
        case MOVEMENTTYPE::Air: added += Attributes::DamageToAir; break;
    }
    switch (AttackType()) {
        case ATTACKTYPE::Melee: added += Attributes::DamageToMelee; break;
        case ATTACKTYPE::Ranged: added += Attributes::DamageToRanged; break;
    }
    return added;
}

void Enemy::ReceiveDamage(const AttackData& aData, bool) {
    EnemyBehaviour* behaviour = Behaviour();
    if (!behaviour || !behaviour->BehaviourEnabled) return;
    AttackData data = aData.Clone();
    // Added before the base classes run, so a critical multiplier applied in
    // Destroyable::ReceiveDamage scales the bonus too.
    data.Damage += AddedDamage();
    Character::ReceiveDamage(data, false);
}

void Enemy::OnDeath() {
    // Needed here as well as in the base, whose own check would not keep the kill report, sounds
    // and reward below from running twice.
    if (!Alive) return;
    EnemyBehaviour* behaviour = Behaviour();
    if (behaviour) behaviour->SetBehaviourEnabled(false);
    if (m_deathSFX) m_deathSFX->Play(nullptr);
    Character::OnDeath();
    if (GameManager* game = GameManager::Instance()) game->OnEnemyKilled(this);
    if (States) States->SetState(CharacterStateController::STATE::Die);
    // Without colliders the body left behind can no longer be touched or hit.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) engine::World::Destroy(c);
    // An enemy bound to a quest arena does not pay its own reward here.
    if (behaviour && !behaviour->QuestArena && m_rewardOnDeath) m_rewardOnDeath->AddPendingReward(true);
    if (AudioManager* audio = AudioManager::Instance())
        if (GenericSFX* sounds = GenericSFX::Instance()) {
            audio->PlayRandomSFX(sounds->CoinDrops, true);
            audio->PlaySFX(sounds->EnemyDeath, true);
        }
    if (behaviour) behaviour->DeInitialize();
}

void Enemy::AlignToGround() {
    const engine::Vector3 pos = WorldManager::ToGround(transform()->position());
    transform()->set_position(WorldManager::ClosestPointOnNavMesh(pos));
}

void Enemy::Knockback(const engine::Vector3& dir, float multiplier) {
    // A zero direction cannot be normalised. Otherwise its length is irrelevant: direction (0, 0,
    // 3), m_knockback 5 and multiplier 2 give a force of 10 along z.
    if (!RB || glm::length(dir) <= 0.f) return;
    RB->AddForce(engine::Vec3::Normalized(dir) * m_knockback * multiplier);
}

void Enemy::OnFreeze(float time, float speedMul) {
    // A new freeze replaces the running one, so its time starts over and the older routine cannot
    // restore the speed early.
    if (m_freezeRoutine) StopRoutine(m_freezeRoutine);
    m_freezeRoutine = StartRoutine(Freeze(time, speedMul));
}

engine::Routine Enemy::Freeze(float time, float speedMul) {
    // Scales the phase's speed, not the agent's current one, so repeated freezes do not compound:
    // 4 at 0.5 gives 2 each time.
    if (EnemyBehaviour* behaviour = Behaviour()) behaviour->SetMoveSpeed(behaviour->HState.MoveSpeed * speedMul);
    if (Animator) Animator->SetAnimSpeedMultiplier(speedMul);
    float timer = 0.f;
    while (timer < time && Alive) {
        co_await engine::NextFrame{};
        timer += engine::Time::deltaTime();
    }
    // HState is read afresh, so a phase entered during the freeze supplies the restored speed.
    if (EnemyBehaviour* behaviour = Behaviour()) behaviour->SetMoveSpeed(behaviour->HState.MoveSpeed);
    if (Animator) Animator->SetAnimSpeedMultiplier(1.f);
}

void Enemy::Update() {
    if (!Initialized) return;
    EnemyBehaviour* behaviour = Behaviour();
    if (behaviour && behaviour->Agent && RB) {
        const bool onSurface = behaviour->Agent->isOnNavMesh();
        // Off the surface the body is stopped every frame, so knockback or falling speed does not
        // carry over.
        if (!onSurface) RB->set_velocity(engine::Vec3::zero);
        // The agent holds a living enemy at the surface's height, up to a cell above the floor it stands on:
        // gravity, or any vertical speed, would only gather between its placements until the body dropped
        // through the floor.
        const bool held = Alive && onSurface;
        const bool falls = m_fallsAuthored.value_or(false) && !held;
        if (RB->useGravity() != falls) RB->set_useGravity(falls);
        if (held) {
            const engine::Vector3 v = RB->velocity();
            if (v.y != 0.f) RB->set_velocity({v.x, 0.f, v.z});
        }
    }
    if (Alive && behaviour && behaviour->BehaviourEnabled) behaviour->MyUpdate();
    PlayerIngame* hero = PlayerIngame::Instance();
    UI_HealthBarManager* bars = UI_HealthBarManager::Instance();
    if (!hero || !bars) return;
    // Distance is measured to the hero every frame, and exactly 40 still counts as active.
    if (engine::Vec3::Distance(transform()->position(), hero->transform()->position()) <= kHealthBarRange)
        bars->OnDestroyableBecameActive(this);
    else
        bars->OnDestroyableBecameInactive(this);
}

void Enemy::OnDisable() { Initialized = false; }
