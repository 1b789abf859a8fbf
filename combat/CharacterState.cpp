/*
 * Implements what a character does on entering, updating and leaving each state. Entering usually
 * starts the matching clip, and the idle, attack and die states also halt a navigation agent by
 * sending it to the character's own position. The walk state forwards targets to the agent. The
 * attack state turns the body toward its target for a while, then releases its attack components
 * when Attack is called, using the direction aimed last. The die state ends by destroying
 * characters other than the player.
 */
#include "combat/CharacterState.h"

#include "combat/Attack.h"
#include "combat/Character.h"
#include "combat/Destroyable.h"
#include "combat/CharacterAnimator.h"
#include "combat/Enemy.h"
#include "combat/EnemyRangeDetection.h"
#include "engine/Time.h"
#include "foundation/SFX.h"
#include "foundation/SFXConfig.h"
#include "foundation/VFX.h"
#include "hero/Trajectory.h"

namespace {
// Limits both searches in SetTarget: the one around the target and the one around the agent.
constexpr float kNavSnapDistance = 2.f;

CharacterAnimator* AnimatorOf(Character* c) { return c ? c->Animator.get() : nullptr; }
}  // namespace

ENGINE_REGISTER(CharacterState);
ENGINE_REGISTER(CharacterState_Idle);
ENGINE_REGISTER(CharacterState_Walk);
ENGINE_REGISTER(CharacterState_Attack);
ENGINE_REGISTER(CharacterState_Die);
ENGINE_REGISTER(CharacterState_Summon);
ENGINE_REGISTER(CharacterState_Appear);

// The type needs its global qualifier because the member of the same name hides it. Overrides call
// this first; without it Character stays empty and the states skip their animation.
void CharacterState::Awake() { Character = GetComponentInParent<::Character>(true); }

// ---------------------------------------------------------------- idle

void CharacterState_Idle::Awake() {
    CharacterState::Awake();
    m_agent = GetComponent<engine::NavMeshAgent>();
}

void CharacterState_Idle::OnStateStart() {
    // An agent off the navigation surface has no destination to take.
    if (m_agent && m_agent->isOnNavMesh() && Character) m_agent->SetDestination(Character->transform()->position());
    if (CharacterAnimator* a = AnimatorOf(Character)) a->Idle();
}

// ---------------------------------------------------------------- walk

void CharacterState_Walk::Reflect(engine::TypeBuilder<CharacterState_Walk>& t) {
    t.field("m_movementSFX", &CharacterState_Walk::m_movementSFX)
        .field("m_movementVFX", &CharacterState_Walk::m_movementVFX);
}

void CharacterState_Walk::Awake() {
    CharacterState::Awake();
    m_rb = GetComponentInParent<engine::Rigidbody>(true);
    m_agent = GetComponentInParent<engine::NavMeshAgent>(true);
}

void CharacterState_Walk::OnStateStart() {
    if (CharacterAnimator* a = AnimatorOf(Character)) a->Walk();
    if (m_movementSFX) m_movementSFX->Play();
    if (m_movementVFX) m_movementVFX->Play();
}

void CharacterState_Walk::OnStateEnd() {
    if (m_movementSFX) m_movementSFX->Stop();
    if (m_movementVFX) m_movementVFX->Stop();
}

void CharacterState_Walk::SetTarget(const engine::Vector3& target) {
    engine::NavMeshAgent* agent = m_agent.get();
    // A repeat of the stored point returns early, so calling this with an unchanged target does
    // not plan the path again.
    if (target == m_target || !agent || !agent->enabled()) return;
    engine::Vector3 point = target;
    if (!agent->isOnNavMesh()) {
        engine::NavMeshHit hit;
        // If no ground is found near the target, the raw target is kept and still sent once the
        // agent is back on the mesh.
        if (engine::NavMesh::SamplePosition(target, hit, kNavSnapDistance, engine::NavMesh::AllAreas))
            point = hit.position;
        // Knocked or dashed off the mesh: back onto the nearest ground before walking, or stand.
        engine::NavMeshHit here;
        // The warp is tried only when ground was found. On either failure m_target is left alone,
        // so the next call with the same target tries again.
        if (!engine::NavMesh::SamplePosition(agent->transform()->position(), here, kNavSnapDistance, engine::NavMesh::AllAreas) ||
            !agent->Warp(here.position))
            return;
    }
    agent->SetDestination(point);
    // Records the point actually sent, which can differ from the requested one after snapping.
    m_target = point;
}

// ---------------------------------------------------------------- attack

void CharacterState_Attack::Reflect(engine::TypeBuilder<CharacterState_Attack>& t) {
    t.field("m_aimTime", &CharacterState_Attack::m_aimTime)
        .field("m_projectileSpawnNode", &CharacterState_Attack::m_projectileSpawnNode)
        .field("m_trajectoryTemplate", &CharacterState_Attack::m_trajectoryTemplate)
        .field("m_attackVFX", &CharacterState_Attack::m_attackVFX)
        .field("m_attackSFX", &CharacterState_Attack::m_attackSFX)
        .field("m_maxRotationDegreesPerSecond", &CharacterState_Attack::m_maxRotationDegreesPerSecond);
    t.op("Attack", &CharacterState_Attack::Attack);
}

void CharacterState_Attack::Awake() {
    CharacterState::Awake();
    // Stays empty for a character that is not an enemy; the range detection then stays empty too,
    // and Attack skips its range check.
    m_enemy = GetComponentInParent<Enemy>(true);
    if (m_enemy) m_rangeDetection = m_enemy->GetComponent<EnemyRangeDetection>();
}

void CharacterState_Attack::FindLate() {
    if (m_foundLate) return;
    // The lookup runs once per state object, so attack components added below it later are not
    // picked up.
    m_foundLate = true;
    Attacks.clear();
    for (::Attack* a : GetComponentsInChildren<::Attack>(true)) Attacks.emplace_back(a);
    m_agent = GetComponentInParent<engine::NavMeshAgent>(true);
}

void CharacterState_Attack::OnStateStart() {
    FindLate();
    // The player is left out, so entering an attack does not cancel the player's own destination.
    if (Character && !Character->IsPlayer && m_agent && m_agent->isOnNavMesh())
        m_agent->SetDestination(Character->transform()->position());
    // The template is instantiated on the first entry only, as a child of this state; later
    // entries re-enable that instance.
    if (m_trajectoryTemplate && !Trajectory) {
        Trajectory = engine::World::Instantiate(m_trajectoryTemplate.get(), transform()->position(),
                                                m_trajectoryTemplate->transform()->rotation(), transform());
    } else if (Trajectory) {
        Trajectory->SetEnabled(true);
    }
    // Every entry gets a full aiming window.
    m_aimTimer = 0.f;
    if (CharacterAnimator* a = AnimatorOf(Character)) a->Attack();
}

void CharacterState_Attack::OnStateUpdate() {
    FindLate();
    CharacterAnimator* animator = AnimatorOf(Character);
    // An animation multiplier of zero or less freezes aiming as well: the timer, the turn and the
    // trajectory all wait.
    if (!m_target || !Character || (animator && animator->m_animSpeedMultiplier <= 0.f)) return;
    const float dt = engine::Time::deltaTime();
    m_aimTimer += dt;
    // With an aim time of 0.5 and steps of 0.25, the first update turns the body and the second,
    // at 0.5, no longer does. An aim time of zero or less means turning on every update.
    if (m_aimTimer < m_aimTime || m_aimTime <= 0.f) {
        const engine::Vector3 from =
            m_projectileSpawnNode ? m_projectileSpawnNode->position() : transform()->position();
        engine::Vector3 heading = m_target->HitTarget() - from;
        // Dropping the height keeps the body upright when the target is higher or lower.
        heading.y = 0.f;
        engine::Transform* body = Character->transform();
        // A target straight above or below leaves no heading, and a zero vector gives no rotation
        // to look along.
        if (glm::length(heading) > 1e-5f) {
            const engine::Quaternion wanted = engine::Quat::LookRotation(heading);
            // The turn is capped per frame: at 360 degrees per second and a 0.02 second step, at
            // most 7.2 degrees.
            body->set_rotation(engine::Quat::RotateTowards(body->rotation(), wanted, m_maxRotationDegreesPerSecond * dt));
        }
        // Takes the body's real facing, not the wanted one, so a turn that has not finished also
        // shows in the attack's direction.
        m_aimDirection = body->forward();
    }
    if (Trajectory) Trajectory->Project(transform()->forward());
}

void CharacterState_Attack::OnStateEnd() {
    FindLate();
    if (Trajectory) Trajectory->SetEnabled(false);
    // Leaving the state also stops attack sequences still running from an earlier release.
    for (auto& a : Attacks)
        if (a) a->StopAttackSequence();
}

void CharacterState_Attack::SetTarget(Destroyable* target) { m_target = target; }

void CharacterState_Attack::Attack() {
    // Hidden before the alive check, so the aiming line also goes away when the enemy died before
    // its release.
    if (Trajectory) Trajectory->SetEnabled(false);
    if (m_enemy && !m_enemy->Alive) return;
    // The range matters only for a player target on a character with range detection. The effects
    // below play even when the attack is held back.
    if (!m_target || !m_target->IsPlayer || !m_rangeDetection || m_rangeDetection->HasPlayerInAttackRange)
        PerformAttack();
    if (m_attackVFX) m_attackVFX->Play();
    if (m_attackSFX) m_attackSFX->Play(gameObject());
}

void CharacterState_Attack::PerformAttack() {
    FindLate();
    // Every attack component gets the same target and direction; the target may be null.
    for (auto& a : Attacks)
        if (a) a->Perform(m_target.get(), m_aimDirection);
}

// ---------------------------------------------------------------- die

void CharacterState_Die::Reflect(engine::TypeBuilder<CharacterState_Die>& t) {
    t.field("m_delayDestroy", &CharacterState_Die::m_delayDestroy);
}

void CharacterState_Die::OnStateStart() {
    if (CharacterAnimator* a = AnimatorOf(Character)) a->Die();
    engine::NavMeshAgent* agent = GetComponentInParent<engine::NavMeshAgent>(true);
    if (agent && agent->isOnNavMesh() && Character) agent->SetDestination(Character->transform()->position());
    // Routines need an active object, so an inactive one is destroyed at once, without clip or
    // delay.
    if (gameObject()->activeInHierarchy()) StartRoutine(DestroyAfterClip());
    else if (Character && !Character->IsPlayer) engine::World::Destroy(Character->gameObject());
}

// The animator is looked up again on each pass because it may disappear between frames; a missing
// one ends the wait.
engine::Routine CharacterState_Die::DestroyAfterClip() {
    while (true) {
        CharacterAnimator* a = AnimatorOf(Character);
        if (!a || !a->m_animator || !a->m_animator->isPlaying()) break;
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds(m_delayDestroy);
    // Checked again because the character may be gone after the delay. The player's object is
    // kept.
    if (Character && !Character->IsPlayer) engine::World::Destroy(Character->gameObject());
}

// ---------------------------------------------------------------- summon, appear

void CharacterState_Summon::OnStateStart() {
    if (CharacterAnimator* a = AnimatorOf(Character)) a->Summon();
}

void CharacterState_Appear::OnStateStart() {
    CharacterAnimator* a = AnimatorOf(Character);
    // Without an awake clip, the animation already playing simply goes on.
    if (a && a->m_clipAwake.Clip) a->Awaken();
}
