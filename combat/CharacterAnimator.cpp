/*
 * Plays clips on an animation component and remembers the current and the previous one. Requests
 * go through PlayAnimation, which filters repeats, shifts the two records, starts the clip and
 * reapplies the speed. A clip played as an interruption also starts a routine that brings the
 * previous clip back once playback stops.
 */
#include "combat/CharacterAnimator.h"

namespace {
// The base speed counts too: the same clip at another speed is a new request and is started again.
bool SameClip(const AnimationClipData& a, const AnimationClipData& b) {
    return a.Clip && a.Clip == b.Clip && a.BaseSpeed == b.BaseSpeed;
}
}  // namespace

void CharacterAnimator::Reflect(engine::TypeBuilder<CharacterAnimator>& t) {
    t.field("m_animator", &CharacterAnimator::m_animator)
        .field("m_blendTime", &CharacterAnimator::m_blendTime)
        .field("m_clipIdle", &CharacterAnimator::m_clipIdle)
        .field("m_clipWalk", &CharacterAnimator::m_clipWalk)
        .field("m_clipDie", &CharacterAnimator::m_clipDie)
        .field("m_clipAttack", &CharacterAnimator::m_clipAttack)
        .field("m_clipAttackSecondary", &CharacterAnimator::m_clipAttackSecondary)
        .field("m_clipTakeDamage", &CharacterAnimator::m_clipTakeDamage)
        .field("m_clipSummon", &CharacterAnimator::m_clipSummon)
        .field("m_clipInactive", &CharacterAnimator::m_clipInactive)
        .field("m_clipAwake", &CharacterAnimator::m_clipAwake)
        .field("m_animSpeedMultiplier", &CharacterAnimator::m_animSpeedMultiplier);
}
ENGINE_REGISTER(CharacterAnimator);

void CharacterAnimator::Awake() {
    if (!m_animator) m_animator = GetComponentInChildren<engine::Animation>(true);
}

void CharacterAnimator::Start() {
    if (m_animator) m_animator->set_cullingType(engine::AnimationCullingType::BasedOnRenderers);
}

void CharacterAnimator::PlayAnimation(const AnimationClipData* clipData, float fadeTime, bool continuePrevious) {
    engine::Animation* anim = m_animator.get();
    if (!clipData || !clipData->Clip || !anim) return;
    // A clip that has finished may be started again. A second hit during the take-damage clip
    // stops here, so m_previousClip still holds the clip that was interrupted.
    if (SameClip(*clipData, CurrentClip) && anim->isPlaying()) return;
    const AnimationClipData next = *clipData;  // clipData may point at CurrentClip or m_previousClip
    m_previousClip = CurrentClip;
    CurrentClip = next;
    engine::AnimationClip* clip = next.Clip.get();
    const std::string& name = clip->name();
    // Compares the clip itself, not just its name, so a different clip registered under that name
    // does not play instead.
    if (anim->GetClip(name) != clip) anim->AddClip(clip, name);
    if (fadeTime > 0.f) anim->CrossFade(name, fadeTime);
    else anim->Play(name);
    // Comes after AddClip so that a newly added clip's state is included. A multiplier of 0.5 and
    // a base speed of 2 give 1.
    SetAnimationSpeed(m_animSpeedMultiplier * next.BaseSpeed);
    if (continuePrevious && gameObject()->activeInHierarchy()) {
        // Only one return may be pending, or two routines would compete to restore a clip.
        if (m_previousRoutine) StopRoutine(m_previousRoutine);
        m_previousRoutine = StartRoutine(ReturnToPrevious());
    }
}

// Waits until the component plays nothing at all, so a looping clip holds the return back.
engine::Routine CharacterAnimator::ReturnToPrevious() {
    while (m_animator && m_animator->isPlaying()) co_await engine::NextFrame{};
    const AnimationClipData previous = m_previousClip;
    // False keeps the restored clip from scheduling a return of its own, which would make the two
    // clips alternate.
    PlayAnimation(&previous, m_blendTime, false);
}

void CharacterAnimator::TakeDamage() {
    if (m_clipTakeDamage.Clip) PlayAnimation(&m_clipTakeDamage, 0.1f, true);
}

void CharacterAnimator::SetAnimSpeedMultiplier(float mul) {
    m_animSpeedMultiplier = mul;
    // Before a first clip there is no base speed, so 1 stands in and the multiplier applies
    // unchanged.
    SetAnimationSpeed(mul * (CurrentClip.Clip ? CurrentClip.BaseSpeed : 1.f));
}

void CharacterAnimator::SetAnimationSpeed(float speed) {
    if (!m_animator) return;
    for (engine::AnimationState* s : m_animator->states()) s->set_speed(speed);
}

bool CharacterAnimator::IsPlayingAttack() const {
    return m_animator && m_clipAttack.Clip && m_animator->IsPlaying(m_clipAttack.Clip->name());
}
