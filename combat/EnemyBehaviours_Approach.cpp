/*
 * Four enemy behaviours that refresh their range sensing on each update. Three of them turn the
 * result into a choice between attacking, closing in, and going home or idling. The two hopping
 * ones keep the closing-in movement in a routine that spans many frames, so their update merely
 * starts or stops it through a stored handle, and an empty handle is what allows a new start. The
 * jumper works the other way round: one endless routine drives it from Initialize on, and sensing
 * only decides whether a landing strikes.
 */
#include "combat/EnemyBehaviours_Approach.h"

#include "combat/Attack.h"
#include "combat/CharacterAnimator.h"
#include "combat/CharacterState.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviourSteps.h"
#include "combat/EnemyRangeDetection.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/AudioManager.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"

using engine::Vector3;
namespace Vec3 = engine::Vec3;
using namespace enemysteps;

namespace {

constexpr float kCooldownPadding = 0.1f;
constexpr float kJumpPathRetry = 0.1f;

// The sensing component: the authored one, else the one on the object.
EnemyRangeDetection* FindSensing(EnemyBehaviour& b, engine::Ref<EnemyRangeDetection>& slot) {
    // The component found is written back to the caller's slot, so later updates read the field
    // without another lookup.
    if (!slot) slot = b.GetComponent<EnemyRangeDetection>();
    if (!slot) engine::Debug::LogError("Enemy behaviour on '" + b.gameObject()->name() + "' has no EnemyRangeDetection");
    return slot.get();
}

void Sense(EnemyRangeDetection* sensing) {
    if (sensing) sensing->DetectRange();
}

// Missing sensing reads as out of range, which sends callers to their home or idle branch.
bool InAttackRange(const EnemyRangeDetection* s) { return s && s->HasPlayerInAttackRange; }
bool InAggroRange(const EnemyRangeDetection* s) { return s && s->HasPlayerInAggroRange; }

void Stop(EnemyBehaviour& b, engine::RoutineHandle& handle) {
    if (handle) b.StopRoutine(handle);
    // The handle must be emptied as well, because StartApproach refuses to start while it is set.
    handle = {};
}

}  // namespace

// ---------------------------------------------------------------- basic

void EnemyBehaviour_Basic::Reflect(engine::TypeBuilder<EnemyBehaviour_Basic>& t) {
    using T = EnemyBehaviour_Basic;
    // m_delayBetweenAttacks is left out because Initialize draws it from the authored range.
    t.field("m_delayBetweenAttacksMinMax", &T::m_delayBetweenAttacksMinMax)
        .field("m_rangeDetection", &T::m_rangeDetection)
        .field("m_targetableWhenMoving", &T::m_targetableWhenMoving)
        .field("m_facePlayerConstantly", &T::m_facePlayerConstantly);
}
ENGINE_REGISTER(EnemyBehaviour_Basic);

void EnemyBehaviour_Basic::Initialize(::Enemy* enemy) {
    EnemyBehaviour::Initialize(enemy);
    FindSensing(*this, m_rangeDetection);
    // Drawn once and kept for the enemy's life between initializations. The default range of 1 to
    // 1 gives 1.1 s with the padding.
    m_delayBetweenAttacks =
        RandomUtils::Range(m_delayBetweenAttacksMinMax.x, m_delayBetweenAttacksMinMax.y) + kCooldownPadding;
    // The timer starts part-way through the cooldown, so enemies that appear together do not
    // strike in step. With a cooldown of 1.1 s it starts between 0.11 and 1.1.
    m_attackTimer = m_delayBetweenAttacks * RandomUtils::Range(0.1f, 1.f);
}

void EnemyBehaviour_Basic::MyUpdate() {
    EnemyBehaviour::MyUpdate();
    Sense(m_rangeDetection.get());
    UpdateState();
    // Runs after UpdateState, so the facing set here is the last one written in this update. A
    // hero with no horizontal offset leaves the facing alone.
    if (!m_facePlayerConstantly) return;
    if (const PlayerIngame* hero = Hero()) {
        const Vector3 n = FlatDirection(transform()->position(), hero->transform()->position());
        if (Vec3::SqrMagnitude(n) > 0.f) transform()->set_forward(n);
    }
}

void EnemyBehaviour_Basic::UpdateState() {
    ::Enemy* owner = Enemy.get();
    if (!owner) return;
    CharacterStateController* states = owner->States.get();
    // Evaluated on each update: the enemy is untargetable exactly while the walk state is current.
    // Without a walk state it stays targetable.
    if (!m_targetableWhenMoving && states)
        owner->SetTargetable(!states->StateWalk || states->CurrentState.get() != states->StateWalk.get());
    // Returning before the timer advances means the cooldown counts from the end of the attack
    // animation, not from its start.
    if (owner->Animator && owner->Animator->IsPlayingAttack()) return;
    m_attackTimer += engine::Time::deltaTime();

    const EnemyRangeDetection* sensing = m_rangeDetection.get();
    const PlayerIngame* hero = Hero();
    if (InAttackRange(sensing) && hero) {
        // In attack range but still cooling down, the enemy stands idle instead of walking further
        // into the hero.
        if (m_attackTimer <= m_delayBetweenAttacks) {
            StartIdle();
            return;
        }
        // Making its own position the destination stops the agent from carrying the enemy on along
        // its old path during the strike.
        if (Agent && Agent->isOnNavMesh()) Agent->SetDestination(transform()->position());
        StopIdle();
        AttackHero(*this, true);
        m_attackTimer = 0.f;
        return;
    }
    if (InAggroRange(sensing) && hero) {
        // An enemy that cannot move gets no order here and keeps the state it is in.
        if (sensing->IsStationary() || HState.MoveSpeed <= 0.f) return;
        StopIdle();
        WalkTo(*this, hero->transform()->position());
        return;
    }
    // A stationary enemy is put straight into Idle rather than given the idle routine or a walk
    // home.
    if (sensing && sensing->IsStationary()) {
        SetState(*this, STATE::Idle);
        return;
    }
    // Unlike ReturnHomeOrIdle, an idle range of zero or less turns the walk home off, so the enemy
    // idles wherever it ends up.
    if (HState.IdleRange > 0.f && Vec3::Distance(transform()->position(), StartPosition) > HState.IdleRange)
        WalkTo(*this, StartPosition);
    else
        StartIdle();
}

// ---------------------------------------------------------------- random approach

void EnemyBehaviour_RandomApproach::Reflect(engine::TypeBuilder<EnemyBehaviour_RandomApproach>& t) {
    using T = EnemyBehaviour_RandomApproach;
    t.field("m_rangeDetection", &T::m_rangeDetection)
        .field("m_delayBetweenAttacks", &T::m_delayBetweenAttacks)
        .field("m_stillSecondsMinMax", &T::m_stillSecondsMinMax)
        .field("m_randomSpotRange", &T::m_randomSpotRange);
}
ENGINE_REGISTER(EnemyBehaviour_RandomApproach);

void EnemyBehaviour_RandomApproach::Initialize(::Enemy* enemy) {
    EnemyBehaviour::Initialize(enemy);
    FindSensing(*this, m_rangeDetection);
}

void EnemyBehaviour_RandomApproach::MyUpdate() {
    EnemyBehaviour::MyUpdate();
    Sense(m_rangeDetection.get());
    UpdateState();
}

void EnemyBehaviour_RandomApproach::UpdateState() {
    if (!OwnerAlive(*this)) {
        EndApproach();
        return;
    }
    const EnemyRangeDetection* sensing = m_rangeDetection.get();
    if (InAttackRange(sensing)) {
        // The cooldown advances only while the hero is in attack range.
        m_attackTimer += engine::Time::deltaTime();
        // The hop routine gives its own Move and Idle orders, so it has to end before the attack
        // or it would override it.
        EndApproach();
        StopIdle();
        if (m_attackTimer > m_delayBetweenAttacks) {
            m_attackTimer = 0.f;
            AttackHero(*this, true);
        }
    } else if (InAggroRange(sensing)) {
        // Filling the timer makes the first update in attack range strike at once: with a delay of
        // 1, 1 + 0.016 is already above it. Stepping back to aggro range therefore also ends a
        // running cooldown.
        m_attackTimer = m_delayBetweenAttacks;
        StopIdle();
        StartApproach();
    } else {
        EndApproach();
        ReturnHomeOrIdle(*this);
    }
}

void EnemyBehaviour_RandomApproach::StartApproach() {
    // Called on each update in aggro range; the guard lets the hop under way go on instead of
    // restarting it with a new target.
    if (m_approachLogicSequence) return;
    m_approachLogicSequence = StartRoutine(ApproachLogic());
}

void EnemyBehaviour_RandomApproach::EndApproach() { Stop(*this, m_approachLogicSequence); }

// From 10 units away a hop covers 1 to 8 units toward the hero, before the random offset.
Vector3 EnemyBehaviour_RandomApproach::GetApproachTarget() const { return HopTarget(*this, 0.1f, 0.8f, m_randomSpotRange); }

engine::Routine EnemyBehaviour_RandomApproach::ApproachLogic() {
    while (OwnerAlive(*this)) {
        WalkTo(*this, GetApproachTarget());
        if (!IsStopped()) co_await engine::WaitUntil([this] { return IsStopped(); });
        // The enemy can die during the walk, and a dead one must not be given the Idle order.
        if (!OwnerAlive(*this)) co_return;
        SetState(*this, STATE::Idle);
        co_await engine::WaitForSeconds(RandomUtils::Range(m_stillSecondsMinMax.x, m_stillSecondsMinMax.y));
    }
}

// ---------------------------------------------------------------- random approach with timed projectiles

void EnemyBehaviour_RandomApproach_TimedProjectiles::Reflect(
    engine::TypeBuilder<EnemyBehaviour_RandomApproach_TimedProjectiles>& t) {
    using T = EnemyBehaviour_RandomApproach_TimedProjectiles;
    t.field("m_rangeDetection", &T::m_rangeDetection)
        .field("m_stillSecondsMinMax", &T::m_stillSecondsMinMax)
        .field("m_randomSpotRange", &T::m_randomSpotRange)
        .field("m_attackProjectiles", &T::m_attackProjectiles)
        .field("m_minProjectileAttackInterval", &T::m_minProjectileAttackInterval);
}
ENGINE_REGISTER(EnemyBehaviour_RandomApproach_TimedProjectiles);

void EnemyBehaviour_RandomApproach_TimedProjectiles::Initialize(::Enemy* enemy) {
    EnemyBehaviour::Initialize(enemy);
    FindSensing(*this, m_rangeDetection);
}

void EnemyBehaviour_RandomApproach_TimedProjectiles::MyUpdate() {
    EnemyBehaviour::MyUpdate();
    Sense(m_rangeDetection.get());
    UpdateState();
    // Advances in every range, not just while hopping, so the interval can already be over when
    // the first pause comes.
    m_projectileAttackTimer += engine::Time::deltaTime();
}

void EnemyBehaviour_RandomApproach_TimedProjectiles::UpdateState() {
    if (!OwnerAlive(*this)) {
        EndApproach();
        return;
    }
    const EnemyRangeDetection* sensing = m_rangeDetection.get();
    if (InAttackRange(sensing)) {
        StopIdle();
        EndApproach();
        // There is no cooldown: the order is repeated on each update in range, and it is not
        // forced.
        AttackHero(*this, false);
    } else if (InAggroRange(sensing)) {
        StopIdle();
        StartApproach();
    } else {
        EndApproach();
        ReturnHomeOrIdle(*this);
    }
}

void EnemyBehaviour_RandomApproach_TimedProjectiles::StartApproach() {
    if (m_approachLogicSequence) return;
    m_approachLogicSequence = StartRoutine(ApproachLogic());
}

void EnemyBehaviour_RandomApproach_TimedProjectiles::EndApproach() { Stop(*this, m_approachLogicSequence); }

Vector3 EnemyBehaviour_RandomApproach_TimedProjectiles::GetApproachTarget() const {
    // Shorter hops than the plain random approach: from 10 units away, 1 to 4 units toward the
    // hero.
    return HopTarget(*this, 0.1f, 0.4f, m_randomSpotRange);
}

engine::Routine EnemyBehaviour_RandomApproach_TimedProjectiles::ApproachLogic() {
    while (OwnerAlive(*this)) {
        WalkTo(*this, GetApproachTarget());
        if (!IsStopped()) co_await engine::WaitUntil([this] { return IsStopped(); });
        if (!OwnerAlive(*this)) co_return;
        SetState(*this, STATE::Idle);
        // One draw is split in two so the volley falls in the middle: a pause of 0.8 s waits 0.4
        // s, may fire, then waits 0.4 s more.
        const float pause = RandomUtils::Range(m_stillSecondsMinMax.x, m_stillSecondsMinMax.y);
        co_await engine::WaitForSeconds(pause / 2.f);
        PlayerIngame* hero = Hero();
        // Tested only at mid-pause, so the real gap between volleys is the interval stretched to
        // the next pause. The hero is fetched after the wait because it may have gone meanwhile.
        if (m_projectileAttackTimer >= m_minProjectileAttackInterval && hero && m_attackProjectiles) {
            m_attackProjectiles->Perform(hero, Vec3::Normalized(hero->transform()->position() - transform()->position()));
            m_projectileAttackTimer = 0.f;
        }
        co_await engine::WaitForSeconds(pause / 2.f);
    }
}

// ---------------------------------------------------------------- jumper

void EnemyBehaviour_Jumper::Reflect(engine::TypeBuilder<EnemyBehaviour_Jumper>& t) {
    using T = EnemyBehaviour_Jumper;
    t.field("m_jumpIntervalMinMax", &T::m_jumpIntervalMinMax)
        .field("m_jumpCurve", &T::m_jumpCurve)
        .field("m_jumpTime", &T::m_jumpTime)
        .field("m_jumpHeight", &T::m_jumpHeight)
        .field("m_jumpRadius", &T::m_jumpRadius)
        .field("m_landFXTemplate", &T::m_landFXTemplate)
        .field("m_landAttacks", &T::m_landAttacks)
        .field("m_landSFX", &T::m_landSFX);
}
ENGINE_REGISTER(EnemyBehaviour_Jumper);

void EnemyBehaviour_Jumper::Initialize(::Enemy* enemy) {
    EnemyBehaviour::Initialize(enemy);
    m_rangeDetection = GetComponent<EnemyRangeDetection>();
    m_startPos = transform()->position();
    // A second Initialize would otherwise leave two jump routines writing the same transform.
    Stop(*this, m_jumpSequence);
    m_jumpSequence = StartRoutine(JumpSequence());
}

void EnemyBehaviour_Jumper::DeInitialize() {
    EnemyBehaviour::DeInitialize();
    Stop(*this, m_jumpSequence);
}

void EnemyBehaviour_Jumper::MyUpdate() {
    EnemyBehaviour::MyUpdate();
    Sense(m_rangeDetection.get());
}

// Repeats pause, search for a landing spot, flight and strike. The loop has no exit of its own, so
// DeInitialize has to stop it through the handle.
engine::Routine EnemyBehaviour_Jumper::JumpSequence() {
    engine::Transform* self = transform();
    while (true) {
        if (Enemy) Enemy->AlignToGround();
        // Only the height follows the ground; x and z stay at the home point taken in Initialize.
        m_startPos.y = self->position().y;
        co_await engine::WaitForSeconds(RandomUtils::Range(m_jumpIntervalMinMax.x, m_jumpIntervalMinMax.y));
        if (IsFrozen(*this)) co_await engine::WaitWhile([this] { return IsFrozen(*this); });

        // The agent was switched off for the previous flight and is needed again for the path test
        // below.
        if (Agent) Agent->set_enabled(true);
        const Vector3 from = self->position();
        if (!gameObject()->activeInHierarchy()) co_await engine::NextFrame{};
        Vector3 to;
        while (true) {
            // The circle is centred on home, not on the current spot, so repeated jumps do not
            // drift away.
            to = RandomUtils::GetPositionInCircle(Vector3(m_startPos.x, self->position().y, m_startPos.z), m_jumpRadius);
            const bool complete = RandomUtils::IsPathComplete(Agent.get(), to);
            // The wait follows success and failure alike, so each try costs 0.1 s and a run of
            // failures cannot spin within one frame.
            co_await engine::WaitForSeconds(kJumpPathRetry);
            if (complete) break;
            if (!gameObject()->activeInHierarchy()) co_await engine::NextFrame{};
        }

        // The flight writes the position by hand, so the agent must not steer the same transform.
        if (Agent) Agent->set_enabled(false);
        if (Enemy) Enemy->SetTargetable(false);
        SetState(*this, STATE::Move);
        const Vector3 heading = FlatDirection(from, to);
        if (Vec3::SqrMagnitude(heading) > 0.f) self->set_forward(heading);
        for (float t = 0.f; t <= 1.f; t += BlendStep(m_jumpTime)) {
            // Straight line plus height: with a curve value of 1 at t = 0.5 and a jump height of
            // 1, the enemy is 1 unit above the midpoint.
            self->set_position(Vec3::Lerp(from, to, t) + Vec3::up * (m_jumpCurve.Evaluate(t) * m_jumpHeight));
            co_await engine::NextFrame{};
        }

        if (AudioManager* audio = AudioManager::Instance()) audio->PlayWorldSFX(m_landSFX, gameObject(), false);
        if (Enemy) Enemy->AlignToGround();
        SetState(*this, STATE::Idle);
        if (Enemy) Enemy->SetTargetable(true);
        // The flag comes from the latest DetectRange in MyUpdate, which goes on sensing during the
        // flight.
        if (InAttackRange(m_rangeDetection.get()))
            for (const auto& attack : m_landAttacks)
                if (attack) attack->Perform(::Team::Enemy);
        if (m_landFXTemplate) engine::World::Instantiate(m_landFXTemplate.get(), self->position(), engine::Quat::Identity());
    }
}
