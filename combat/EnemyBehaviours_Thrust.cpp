/*
 * Three enemy behaviours driven by routines: one dashes at the hero from attack range, one flees
 * until its lifetime is over, and one cycles through idling, summoning, attacking and dashing.
 * Both dashes write the transform directly with the navigation agent off, then hand control back
 * through ResumeAgent. Within a dash, m_hitPlayer allows a single hit, and a freeze suspends the
 * movement without cancelling it. Stored handles let teardown stop a running sequence and keep a
 * second one from starting beside it.
 */
#include "combat/EnemyBehaviours_Thrust.h"

#include "combat/AttackData.h"
#include "combat/CharacterAnimator.h"
#include "combat/CharacterState.h"
#include "combat/DestroyableBlock.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviourSteps.h"
#include "combat/EnemyRangeDetection.h"
#include "combat/EnemySpawnArea.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/RandomUtils.h"
#include "foundation/SFXConfig.h"
#include "foundation/VFX.h"
#include "hero/PlayerIngame.h"
#include "hero/Trajectory.h"

using engine::Quaternion;
using engine::Vector3;
namespace Quat = engine::Quat;
namespace Vec3 = engine::Vec3;
using namespace enemysteps;

namespace {

void Stop(EnemyBehaviour& b, engine::RoutineHandle& handle) {
    if (handle) b.StopRoutine(handle);
    // Emptying the handle matters as much as stopping the routine: StartThrust and StartAvoidance
    // do nothing while it is set.
    handle = {};
}

CharacterAnimator* AnimatorOf(const EnemyBehaviour& b) { return b.Enemy ? b.Enemy->Animator.get() : nullptr; }

// Where the dash puts the enemy at curve value c of the way from s to d (the curve may overshoot).
Vector3 DashPoint(const Vector3& s, const Vector3& d, float c) { return s + (d - s) * c; }

}  // namespace

// ---------------------------------------------------------------- thrust

void EnemyBehaviour_Thrust::Reflect(engine::TypeBuilder<EnemyBehaviour_Thrust>& t) {
    using T = EnemyBehaviour_Thrust;
    t.field("m_rangeDetection", &T::m_rangeDetection)
        .field("m_delayBeforeThrust", &T::m_delayBeforeThrust)
        .field("m_delayAfterThrust", &T::m_delayAfterThrust)
        .field("m_thrustLength", &T::m_thrustLength)
        .field("m_thrustTime", &T::m_thrustTime)
        .field("m_hitPivotOffset", &T::m_hitPivotOffset)
        .field("m_hitRange", &T::m_hitRange)
        .field("m_velocityCurve", &T::m_velocityCurve)
        .field("m_layerToStopThrust", &T::m_layerToStopThrust)
        .field("m_destroyBlocksOnThrust", &T::m_destroyBlocksOnThrust)
        .field("m_thrustVFX", &T::m_thrustVFX);
}
ENGINE_REGISTER(EnemyBehaviour_Thrust);

void EnemyBehaviour_Thrust::Initialize(::Enemy* enemy) {
    EnemyBehaviour::Initialize(enemy);
    if (!m_rangeDetection) m_rangeDetection = GetComponent<EnemyRangeDetection>();
    if (!m_rangeDetection) engine::Debug::LogError("EnemyBehaviour_Thrust on '" + gameObject()->name() + "' has no EnemyRangeDetection");
}

void EnemyBehaviour_Thrust::MyUpdate() {
    EnemyBehaviour::MyUpdate();
    if (m_rangeDetection) m_rangeDetection->DetectRange();
    UpdateState();
}

void EnemyBehaviour_Thrust::UpdateState() {
    // During a dash the routine owns movement and state, so no new order is given until it clears
    // m_thrusting.
    if (m_thrusting || IsFrozen(*this)) return;
    const EnemyRangeDetection* sensing = m_rangeDetection.get();
    const PlayerIngame* hero = Hero();
    // The hero is part of both conditions because the walk branch dereferences it.
    const bool attack = sensing && sensing->HasPlayerInAttackRange && hero;
    const bool aggro = sensing && sensing->HasPlayerInAggroRange && hero;
    if (!attack && !aggro) {
        ReturnHomeOrIdle(*this);
    } else if (attack) {
        StopIdle();
        // Sets m_thrusting, so the next update returns early and the attack order below is given
        // once per dash.
        StartThrust();
        AttackHero(*this, false);
    } else {
        StopIdle();
        WalkTo(*this, hero->transform()->position());
    }
}

void EnemyBehaviour_Thrust::StartThrust() {
    m_thrusting = true;
    if (m_thrustSequence) return;
    m_thrustSequence = StartRoutine(ThrustSequence());
}

void EnemyBehaviour_Thrust::StopThrust() {
    // A stopped routine never reaches the line that clears this flag, and UpdateState would go on
    // returning early.
    m_thrusting = false;
    Stop(*this, m_thrustSequence);
}

void EnemyBehaviour_Thrust::DeInitialize() {
    EnemyBehaviour::DeInitialize();
    StopThrust();
}

engine::Routine EnemyBehaviour_Thrust::ThrustSequence() {
    engine::Transform* self = transform();
    m_hitPlayer = false;
    if (Agent) Agent->set_enabled(false);
    // The blend starts from the current forward each frame, so the turn speeds up. At 0.02 s per
    // frame t runs 0, 0.1, 0.2, 0.3, which leaves about 0.9 * 0.8 * 0.7, or half, of a small
    // angle.
    for (float t = 0.f; t <= 1.f; t += BlendStep(kTurnTime)) {
        TurnTowardHero(*this, t);
        co_await engine::NextFrame{};
    }
    // The delay includes the turn: 0.5 s waits another 0.3 s, and 0.2 s or less adds nothing.
    if (m_delayBeforeThrust > kTurnTime) co_await engine::WaitForSeconds(m_delayBeforeThrust - kTurnTime);
    if (IsFrozen(*this)) co_await engine::WaitWhile([this] { return IsFrozen(*this); });

    if (m_thrustVFX) m_thrustVFX->Play();
    // Start and end are fixed here, after the turn and any freeze. The dash is not re-aimed, so
    // the hero can step out of its way.
    const Vector3 from = self->position();
    const Vector3 to = RandomUtils::GetClosestPointOnNavMesh(from + Vec3::Normalized(self->forward()) * m_thrustLength);
    CharacterState_Attack* attackState = Enemy && Enemy->States ? Enemy->States->StateAttack.get() : nullptr;
    if (attackState && attackState->Trajectory) attackState->Trajectory->SetEnabled(false);
    // A zero dash time finishes the dash in one step.
    for (float t = 0.f; t <= 1.f; t += BlendStep(m_thrustTime)) {
        // Probed before each move, so an obstacle ends the dash before the next step toward it.
        // The break still leads to ResumeAgent and the recovery delay.
        if (BlockedAhead(*this, m_layerToStopThrust)) break;
        const PlayerIngame* hero = Hero();
        // Reach is measured from a pivot given in the enemy's local space, so the hit point turns
        // with the enemy.
        if (hero && !m_hitPlayer &&
            Vec3::Distance(self->TransformPoint(m_hitPivotOffset), hero->transform()->position()) < m_hitRange) {
            if (attackState) attackState->Attack();
            m_hitPlayer = true;
        }
        // The curve turns time into distance: on a 4 unit dash a value of 0.5 puts the enemy 2
        // units from the start, whatever t is.
        self->set_position(DashPoint(from, to, m_velocityCurve.Evaluate(t)));
        co_await engine::NextFrame{};
        // t stands still during the wait, so the rest of the dash is carried out after the thaw.
        if (IsFrozen(*this)) co_await engine::WaitWhile([this] { return IsFrozen(*this); });
    }

    ResumeAgent(*this);
    co_await engine::WaitForSeconds(m_delayAfterThrust);
    m_thrusting = false;
    // The routine is finishing by itself, so the handle is only emptied; calling StopThrust here
    // would have it stop itself.
    m_thrustSequence = {};
    StartIdle();
}

void EnemyBehaviour_Thrust::OnTriggerEnter(engine::Collider* other) {
    // m_thrusting also covers the turn and the recovery delay, so blocks touched then are
    // demolished too.
    if (!other || !m_thrusting || !m_destroyBlocksOnThrust) return;
    if (auto* block = other->GetComponentInParent<DestroyableBlock>(true)) block->Demolish();
}

// ---------------------------------------------------------------- avoid player

void EnemyBehaviour_AvoidPlayer::Reflect(engine::TypeBuilder<EnemyBehaviour_AvoidPlayer>& t) {
    using T = EnemyBehaviour_AvoidPlayer;
    t.field("m_rangeDetection", &T::m_rangeDetection)
        .field("m_stillSecondsMinMax", &T::m_stillSecondsMinMax)
        .field("m_randomSpotRange", &T::m_randomSpotRange)
        .field("m_lifetime", &T::m_lifetime)
        .field("m_disappearVFX", &T::m_disappearVFX)
        .field("m_appearSFX", &T::m_appearSFX)
        .field("m_disappearSFX", &T::m_disappearSFX);
}
ENGINE_REGISTER(EnemyBehaviour_AvoidPlayer);

void EnemyBehaviour_AvoidPlayer::Initialize(::Enemy* enemy) {
    EnemyBehaviour::Initialize(enemy);
    if (enemy) enemy->CanBeTargetedAlways = true;
    if (m_disappearVFX) m_disappearVFX->InstantiateAndPlay(transform()->position());
    StartRoutine(AwakenSequence());
}

engine::Routine EnemyBehaviour_AvoidPlayer::AwakenSequence() {
    if (m_appearSFX) m_appearSFX->Play(nullptr);
    // Moved onto the navigation mesh before the awake clip, so the first flight starts from
    // walkable ground where some is found.
    transform()->set_position(SamplePositionToNavMesh(transform()->position()));
    CharacterAnimator* animator = AnimatorOf(*this);
    if (animator) animator->PlayAnimation(&animator->m_clipAwake, animator->m_blendTime, false);
    // Without an animator the condition is false and fleeing starts without a clip.
    co_await engine::WaitWhile([animator] { return animator && animator->m_animator && animator->m_animator->isPlaying(); });
    StartAvoidance();
    // MyUpdate counts the lifetime only from here, so the awake clip does not use any of it up.
    m_awakened = true;
}

void EnemyBehaviour_AvoidPlayer::MyUpdate() {
    if (m_disappeared) return;
    EnemyBehaviour::MyUpdate();
    if (!m_awakened) return;
    m_lifetimeTimer += engine::Time::deltaTime();
    if (m_lifetimeTimer > m_lifetime) Disappear();
}

void EnemyBehaviour_AvoidPlayer::StartAvoidance() {
    // A set handle means a routine was already started; a second one would give competing walk
    // orders.
    if (m_avoidanceSequence) return;
    m_avoidanceSequence = StartRoutine(AvoidanceSequence());
}

void EnemyBehaviour_AvoidPlayer::Disappear() {
    // Keeps the sound, the effect and the destruction to one run even if this is called again.
    if (m_disappeared) return;
    m_disappeared = true;
    // Stopped first, so no further walk or idle order reaches an enemy on its way out.
    Stop(*this, m_avoidanceSequence);
    // Off and untargetable until the end of the frame removes it: a hit now can no longer kill it.
    SetBehaviourEnabled(false);
    if (Enemy) Enemy->SetTargetable(false);
    if (m_disappearSFX) m_disappearSFX->Play(nullptr);
    if (m_disappearVFX) m_disappearVFX->InstantiateAndPlay(transform()->position());
    // The actor's whole object goes, so every list that holds the enemy reads it as gone.
    engine::World::Destroy(Enemy ? Enemy->gameObject() : gameObject());
}

Vector3 EnemyBehaviour_AvoidPlayer::GetMoveTarget() const {
    const Vector3 own = transform()->position();
    const PlayerIngame* hero = Hero();
    // Without a hero the direction is zero, and only the random offset below moves the target.
    const Vector3 away = hero ? Vec3::Normalized(own - hero->transform()->position()) : Vec3::zero;
    const Vector3 far = own + away * kFleeDistance;
    const engine::Vector2 c = engine::Random::insideUnitCircle();
    // Covers half to all of the flight distance: if kFleeDistance were 6, the point would lie 3 to
    // 6 units away from the hero's side, plus the flat offset.
    return Vec3::Lerp(own, far, RandomUtils::Range(0.5f, 1.f)) +
           Vector3(c.x * m_randomSpotRange, 0.f, c.y * m_randomSpotRange);
}

Vector3 EnemyBehaviour_AvoidPlayer::SamplePositionToNavMesh(const Vector3& position) {
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(position, hit, kNavMeshSearchRadius, engine::NavMesh::AllAreas))
        return hit.position;
    // With no mesh within the search radius the input comes back unchanged, so callers get a
    // usable position either way.
    return position;
}

engine::Routine EnemyBehaviour_AvoidPlayer::AvoidanceSequence() {
    while (OwnerAlive(*this)) {
        WalkTo(*this, SamplePositionToNavMesh(GetMoveTarget()), true);
        if (!IsStopped()) co_await engine::WaitUntil([this] { return IsStopped(); });
        // The enemy may have died while walking; the forced Idle below must not reach it then.
        if (!OwnerAlive(*this)) co_return;
        SetState(*this, STATE::Idle, true);
        co_await engine::WaitForSeconds(RandomUtils::Range(m_stillSecondsMinMax.x, m_stillSecondsMinMax.y));
    }
}

// ---------------------------------------------------------------- idle, summon, attack, dash

void EnemyBehaviour_IdleSummonAttackThrust::Reflect(engine::TypeBuilder<EnemyBehaviour_IdleSummonAttackThrust>& t) {
    using T = EnemyBehaviour_IdleSummonAttackThrust;
    t.field("m_idleTimeMinMax", &T::m_idleTimeMinMax)
        .field("m_summonSpawner", &T::m_summonSpawner)
        .field("m_summonLoopInterval", &T::m_summonLoopInterval)
        .field("m_attackThrustDamage", &T::m_attackThrustDamage)
        .field("m_thrustSpeed", &T::m_thrustSpeed)
        .field("m_hitRange", &T::m_hitRange)
        .field("m_velocityCurve", &T::m_velocityCurve)
        .field("m_layerToStopThrust", &T::m_layerToStopThrust);
}
ENGINE_REGISTER(EnemyBehaviour_IdleSummonAttackThrust);

void EnemyBehaviour_IdleSummonAttackThrust::Initialize(::Enemy* enemy) {
    EnemyBehaviour::Initialize(enemy);
    m_rangeDetection = GetComponent<EnemyRangeDetection>();
    m_summonIndex = kSummonIndexStart;
    // Ends the cycle of an earlier Initialize, so two never run side by side.
    Stop(*this, m_sequence);
    m_sequence = StartRoutine(Sequence());
}

void EnemyBehaviour_IdleSummonAttackThrust::DeInitialize() {
    EnemyBehaviour::DeInitialize();
    Stop(*this, m_sequence);
    // The dash is a routine of its own with its own handle, so both are stopped.
    Stop(*this, m_thrustSequence);
}

void EnemyBehaviour_IdleSummonAttackThrust::MyUpdate() {
    EnemyBehaviour::MyUpdate();
    if (m_rangeDetection) m_rangeDetection->DetectRange();
}

engine::Routine EnemyBehaviour_IdleSummonAttackThrust::IdlePause() {
    // Idling goes on after the wait; the step that follows ends it with StopIdle.
    StartIdle();
    co_await engine::WaitForSeconds(RandomUtils::Range(m_idleTimeMinMax.x, m_idleTimeMinMax.y));
}

engine::Routine EnemyBehaviour_IdleSummonAttackThrust::Sequence() {
    while (true) {
        // Counts cycles since the last summon. With an interval of 3, the summoning cycle leaves
        // 1, the next two raise it to 2 and 3, and the one after summons again. An interval of 1
        // summons in each cycle.
        if (m_summonIndex >= m_summonLoopInterval) {
            co_await IdlePause();
            co_await Summon();
            m_summonIndex = 1;
        } else {
            ++m_summonIndex;
        }
        co_await IdlePause();
        co_await AttackStep();
        co_await IdlePause();

        StopIdle();
        if (CharacterAnimator* animator = AnimatorOf(*this)) animator->AttackSecondary();
        m_thrustSequence = StartRoutine(ThrustSequence());
        // The next cycle must not start before the dash is over, as both would steer the enemy.
        co_await m_thrustSequence;
    }
}

engine::Routine EnemyBehaviour_IdleSummonAttackThrust::Summon() {
    StopIdle();
    SetState(*this, STATE::None);
    CharacterAnimator* animator = AnimatorOf(*this);
    if (animator) animator->Summon();
    engine::Transform* self = transform();
    // Read once, so the enemy spawns at the very spot the summoner turned to face.
    const Vector3 spot = m_summonSpawner ? m_summonSpawner->GetPosition() : self->position();
    const Vector3 n = FlatDirection(self->position(), spot);
    const Quaternion start = self->rotation();
    // With no horizontal offset to the spot there is no direction to look in, so the rotation is
    // kept.
    const Quaternion wanted = Vec3::SqrMagnitude(n) > 0.f ? Quat::LookRotation(n) : start;
    for (float t = 0.f; t <= 1.f; t += BlendStep(kTurnTime)) {
        // Blends from the stored start rotation, so this turn runs at an even pace, unlike
        // TurnTowardHero.
        self->set_rotation(Quat::Slerp(start, wanted, t));
        co_await engine::NextFrame{};
    }
    const float length = animator && animator->m_clipSummon.Clip ? animator->m_clipSummon.Clip->length() : 0.f;
    // Splits the clip length around the spawn: a 2 s clip waits 0.5 s, spawns, then waits 1.5 s.
    // Without a clip both waits are zero.
    co_await engine::WaitForSeconds(length * 0.25f);
    // Checked after the wait, so a summoner killed during the wind-up spawns nothing.
    if (OwnerAlive(*this) && m_summonSpawner) m_summonSpawner->SpawnEnemy(spot);
    co_await engine::WaitForSeconds(length * 0.75f);
}

engine::Routine EnemyBehaviour_IdleSummonAttackThrust::AttackStep() {
    StopIdle();
    AttackHero(*this, false);
    const CharacterAnimator* animator = AnimatorOf(*this);
    // Read after the attack order, so the length is that of the clip current once the order has
    // been given.
    const float length = animator && animator->CurrentClip.Clip ? animator->CurrentClip.Clip->length() : 0.f;
    co_await engine::WaitForSeconds(length - kTurnTime);
}

engine::Routine EnemyBehaviour_IdleSummonAttackThrust::ThrustSequence() {
    engine::Transform* self = transform();
    m_hitPlayer = false;
    if (Agent) Agent->set_enabled(false);
    for (float t = 0.f; t <= 1.f;) {
        TurnTowardHero(*this, t);
        // A freeze during the turn holds t, and the turn goes on from the same point afterwards.
        if (IsFrozen(*this)) co_await engine::WaitWhile([this] { return IsFrozen(*this); });
        t += BlendStep(kTurnTime);
        co_await engine::NextFrame{};
    }

    const Vector3 from = self->position();
    PlayerIngame* aim = Hero();
    // Takes the hero's x and z but keeps the enemy's own height, so the dash stays level. Without
    // a hero the target is the start point.
    const Vector3 to = aim ? Vector3(aim->transform()->position().x, from.y, aim->transform()->position().z) : from;
    const float distance = Vec3::Distance(from, to);
    // A dash onto its own spot ends after its first step instead of dividing by a zero distance.
    const bool zeroLength = distance <= 0.f;
    // Turns speed into progress per second: speed 8 over 4 units gives 2, so t reaches 1 after 0.5
    // s. The duration grows with the distance.
    const float speedFactor = zeroLength ? 0.f : m_thrustSpeed / distance;
    for (float t = 0.f; t <= 1.f;) {
        if (BlockedAhead(*this, m_layerToStopThrust)) break;
        PlayerIngame* hero = Hero();
        // Measured from the enemy's own position, and the damage goes straight to the hero instead
        // of through the attack state.
        if (hero && !m_hitPlayer && Vec3::Distance(self->position(), hero->transform()->position()) < m_hitRange) {
            hero->ReceiveDamage(AttackData(::Team::Enemy, m_attackThrustDamage, HitType::Default,
                                           DamageSourceType::Melee, 0.f, DamageElement::Neutral),
                                false);
            m_hitPlayer = true;
        }
        self->set_position(DashPoint(from, to, m_velocityCurve.Evaluate(t)));
        // The wait comes before t is advanced, so frozen time does not shorten the dash.
        if (IsFrozen(*this)) co_await engine::WaitWhile([this] { return IsFrozen(*this); });
        t = zeroLength ? 2.f : t + engine::Time::deltaTime() * speedFactor;
        co_await engine::NextFrame{};
    }
    // Reached after a blocked dash as well as a full one, so the next cycle begins with the agent
    // on.
    ResumeAgent(*this);
}
