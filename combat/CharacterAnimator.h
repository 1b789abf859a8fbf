#pragma once
// Plays a character's named clips with cross-fades, a speed multiplier and an
// optional return to the clip that was playing before.
#include "engine/Animation.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/AnimationClipData.h"

class CharacterAnimator : public engine::MonoBehaviour {
    ENGINE_TYPE(CharacterAnimator, engine::MonoBehaviour)
public:
    engine::Ref<engine::Animation> m_animator;
    float m_blendTime = 0.25f;
    AnimationClipData m_clipIdle;
    AnimationClipData m_clipWalk;
    AnimationClipData m_clipDie;
    AnimationClipData m_clipAttack;
    AnimationClipData m_clipAttackSecondary;
    AnimationClipData m_clipTakeDamage;
    AnimationClipData m_clipSummon;
    AnimationClipData m_clipInactive;
    AnimationClipData m_clipAwake;
    float m_animSpeedMultiplier = 1.f;
    // Copies of the clip last started and of the one before it (no clip when none).
    AnimationClipData CurrentClip;
    AnimationClipData m_previousClip;
    engine::RoutineHandle m_previousRoutine;

    void Awake() override;
    void Start() override;

    // Nothing without a clip or an animation component; the clip already playing is not restarted.
    void PlayAnimation(const AnimationClipData* clipData, float fadeTime, bool continuePrevious);
    void Awaken() { PlayAnimation(&m_clipAwake, m_blendTime, false); }
    void Idle() { PlayAnimation(&m_clipIdle, m_blendTime, false); }
    void Walk() { PlayAnimation(&m_clipWalk, 0.f, false); }
    void Die() { PlayAnimation(&m_clipDie, m_blendTime, false); }
    void Attack() { PlayAnimation(&m_clipAttack, m_blendTime, false); }
    void AttackSecondary() { PlayAnimation(&m_clipAttackSecondary, m_blendTime, false); }
    void Summon() { PlayAnimation(&m_clipSummon, m_blendTime, false); }
    void InactiveIdle() { PlayAnimation(&m_clipInactive, m_blendTime, false); }
    // Plays the take-damage clip, then returns to the clip it interrupted.
    void TakeDamage();

    void SetAnimSpeedMultiplier(float mul);
    // Speed of every clip state of the animation component.
    void SetAnimationSpeed(float speed);
    bool IsPlayingAttack() const;

    static void Reflect(engine::TypeBuilder<CharacterAnimator>& t);

private:
    engine::Routine ReturnToPrevious();
};
