#pragma once
// Steps the enemy behaviour variants share: state orders, freeze test, hop targets, dash helpers.
#include "combat/CharacterStateController.h"
#include "engine/Math.h"

class EnemyBehaviour;
class PlayerIngame;

namespace enemysteps {

using STATE = CharacterStateController::STATE;

// The animator's speed multiplier at or below which the enemy counts as frozen.
constexpr float kFrozenSpeed = 0.05f;
// Length of the turn toward the hero before a dash, seconds.
constexpr float kTurnTime = 0.2f;
// The dash's obstacle probe: height above the feet and reach ahead.
constexpr float kProbeHeight = 0.5f;
constexpr float kProbeLength = 1.f;

PlayerIngame* Hero();
void SetState(EnemyBehaviour& b, STATE state, bool force = false);
// The walk state's target, then Move (not forced unless asked).
void WalkTo(EnemyBehaviour& b, const engine::Vector3& target, bool force = false);
// The attack state aims at the hero, then Attack.
void AttackHero(EnemyBehaviour& b, bool force);
bool IsFrozen(const EnemyBehaviour& b);
bool OwnerAlive(const EnemyBehaviour& b);
// Out of both ranges: back home when beyond the phase's idle range, else the idle routine.
void ReturnHomeOrIdle(EnemyBehaviour& b);
// A point at a random fraction in [minFraction, maxFraction] of the way to the hero, plus a random
// horizontal offset within radius. The enemy's own position without a hero.
engine::Vector3 HopTarget(const EnemyBehaviour& b, float minFraction, float maxFraction, float radius);
// Unit direction from `from` to `to` in the horizontal plane; zero when they stand on one spot.
engine::Vector3 FlatDirection(const engine::Vector3& from, const engine::Vector3& to);
// Blends the enemy's forward toward the hero (flat) by t.
void TurnTowardHero(EnemyBehaviour& b, float t);
// Timer step of a per-frame blend of the given length; a non-positive length finishes at once.
float BlendStep(float length);
// An obstacle of the mask within reach ahead of the enemy, trigger colliders ignored.
bool BlockedAhead(const EnemyBehaviour& b, uint32_t mask);
// The navigation agent on and, when on the mesh, stopped where it stands.
void ResumeAgent(EnemyBehaviour& b);

}  // namespace enemysteps
