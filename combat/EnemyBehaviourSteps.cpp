/*
 * Stateless helpers that the enemy behaviours call from their per-frame updates and their
 * routines. Orders go through the owner's state controller: a walk or an attack first hands its
 * target to the state object and then asks for the state change, and without an owner or
 * controller the order does nothing. The other helpers test for freeze, life and obstacles, or
 * work out the positions, directions and timer steps that hops and dashes are built from.
 */
#include "combat/EnemyBehaviourSteps.h"

#include "combat/CharacterAnimator.h"
#include "combat/CharacterState.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"

namespace enemysteps {

namespace {
CharacterStateController* StatesOf(const EnemyBehaviour& b) {
    Enemy* owner = b.Enemy.get();
    return owner ? owner->States.get() : nullptr;
}
}  // namespace

PlayerIngame* Hero() { return PlayerIngame::Instance(); }

void SetState(EnemyBehaviour& b, STATE state, bool force) {
    if (CharacterStateController* states = StatesOf(b)) states->SetState(state, force);
}

void WalkTo(EnemyBehaviour& b, const engine::Vector3& target, bool force) {
    CharacterStateController* states = StatesOf(b);
    if (!states) return;
    if (states->StateWalk) states->StateWalk->SetTarget(target);
    states->SetState(STATE::Move, force);
}

void AttackHero(EnemyBehaviour& b, bool force) {
    CharacterStateController* states = StatesOf(b);
    if (!states) return;
    if (states->StateAttack) states->StateAttack->SetTarget(Hero());
    states->SetState(STATE::Attack, force);
}

bool IsFrozen(const EnemyBehaviour& b) {
    const Enemy* owner = b.Enemy.get();
    // The limit itself counts as frozen: 0.05 is frozen, 0.06 is not. An owner without an animator
    // is treated as not frozen.
    return owner && owner->Animator && owner->Animator->m_animSpeedMultiplier <= kFrozenSpeed;
}

bool OwnerAlive(const EnemyBehaviour& b) { return b.Enemy && b.Enemy->Alive; }

void ReturnHomeOrIdle(EnemyBehaviour& b) {
    // The distance must exceed the range, so an enemy exactly on the edge idles.
    if (engine::Vec3::Distance(b.transform()->position(), b.StartPosition) > b.HState.IdleRange)
        WalkTo(b, b.StartPosition);
    else
        b.StartIdle();
}

engine::Vector3 HopTarget(const EnemyBehaviour& b, float minFraction, float maxFraction, float radius) {
    const engine::Vector3 own = b.transform()->position();
    const PlayerIngame* hero = Hero();
    if (!hero) return own;
    const float f = RandomUtils::Range(minFraction, maxFraction);
    const engine::Vector2 c = engine::Random::insideUnitCircle();
    // With the hero 10 units away and f at 0.5, the point lies 5 units along the way before the
    // offset. Height is interpolated too; only the offset is flat.
    return own + (hero->transform()->position() - own) * f + engine::Vector3(c.x * radius, 0.f, c.y * radius);
}

engine::Vector3 FlatDirection(const engine::Vector3& from, const engine::Vector3& to) {
    const engine::Vector3 n = engine::Vec3::Normalized(to - from);
    // Dropping y shortens the vector, so it is normalized again: (3, 4, 0) becomes (0.6, 0.8, 0),
    // then (0.6, 0, 0), then (1, 0, 0).
    return engine::Vec3::Normalized(engine::Vector3(n.x, 0.f, n.z));
}

void TurnTowardHero(EnemyBehaviour& b, float t) {
    const PlayerIngame* hero = Hero();
    if (!hero) return;
    engine::Transform* self = b.transform();
    const engine::Vector3 wanted = FlatDirection(self->position(), hero->transform()->position());
    const engine::Vector3 forward = engine::Vec3::Lerp(self->forward(), wanted, t);
    // Halfway between opposite directions the blend is close to zero and has no heading, so the
    // old facing stays for that frame.
    if (engine::Vec3::SqrMagnitude(forward) > 1e-8f) self->set_forward(forward);
}

// A length of 0.2 s at 0.02 s per frame gives steps of 0.1. The value 2 pushes a loop running
// while t <= 1 past its end after one pass.
float BlendStep(float length) { return length > 0.f ? engine::Time::deltaTime() / length : 2.f; }

bool BlockedAhead(const EnemyBehaviour& b, uint32_t mask) {
    const engine::Transform* self = b.transform();
    return engine::Physics::Raycast(self->position() + engine::Vec3::up * kProbeHeight, self->forward(), kProbeLength,
                                    mask, engine::QueryTriggerInteraction::Ignore);
}

void ResumeAgent(EnemyBehaviour& b) {
    engine::NavMeshAgent* agent = b.Agent.get();
    if (!agent) return;
    agent->set_enabled(true);
    if (agent->isOnNavMesh()) agent->SetDestination(b.transform()->position());
}

}  // namespace enemysteps
