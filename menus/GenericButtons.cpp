/*
 * Gives buttons their press feedback. Pointer events pass the Interactable check, then either
 * start a clip or play the click sound. While time runs, the Animation component plays the clip
 * itself; at time scale 0 a routine steps it by hand.
 */
#include "menus/GenericButtons.h"

#include "engine/Time.h"
#include "ui/UIAnimations.h"

using namespace engine;

namespace {
// A missing button counts as interactable, so the feedback also works on objects that have no
// Button.
bool Interactable(const Ref<Button>& b) {
    const Button* button = b.get();
    return !button || button->IsInteractable();
}
}  // namespace

// ---------------------------------------------------------------- press animation

void Button_Animation::Reflect(TypeBuilder<Button_Animation>& t) {
    t.field("m_animator", &Button_Animation::m_animator)
        .field("m_downClip", &Button_Animation::m_downClip)
        .field("m_upClip", &Button_Animation::m_upClip);
}
ENGINE_REGISTER(Button_Animation);

void Button_Animation::Start() {
    m_button = GetComponent<Button>();
    SetClips(m_animator.get(), m_downClip.get(), m_upClip.get());
}

// Clips are registered under their own names because Animate plays them by name.
void Button_Animation::SetClips(Animation* animator, AnimationClip* down, AnimationClip* up) {
    if (!animator) return;
    for (AnimationClip* c : {down, up})
        if (c) animator->AddClip(c, c->name());
}

// Discards any scale that a clip interrupted by disabling left behind.
void Button_Animation::OnEnable() {
    if (Animation* a = m_animator.get()) a->transform()->set_localScale(Vector3(1.f));
}

void Button_Animation::OnPointerDown(PointerEventData&) {
    if (Interactable(m_button)) Animate(m_downClip.get());
}

void Button_Animation::OnPointerUp(PointerEventData&) {
    if (Interactable(m_button)) Animate(m_upClip.get());
}

void Button_Animation::Animate(AnimationClip* clip) {
    if (Time::timeScale() > 0.f) {
        if (Animation* a = m_animator.get(); a && clip) a->Play(clip->name());
        return;
    }
    // Ends the previous hand-stepped clip, so a quick release does not have the press and release
    // clips stepping the same object together.
    StopRoutine(m_sampleRoutine);
    m_sampleRoutine = StartRoutine(SampleAnimation(clip));
}

Routine Button_Animation::SampleAnimation(AnimationClip* clip) {
    // The routine outlives this call, so it keeps Refs that can be tested again after the wait
    // instead of raw pointers.
    Ref<Animation> anim = m_animator;
    Ref<AnimationClip> clipRef(clip);
    if (!anim || !clipRef) co_return;
    // Takes this button's two clips off the component, then adds back the one to show. The
    // identity test spares a different clip registered under the same name.
    for (AnimationClip* c : {m_downClip.get(), m_upClip.get()})
        if (c && anim->GetClip(c->name()) == c) anim->RemoveClip(c->name());
    anim->AddClip(clip, clip->name());
    anim->set_clip(clip);
    co_await uianim::StepStatesByHand(anim);
    if (anim) anim->set_clip(nullptr);
}

// ---------------------------------------------------------------- click sound

ENGINE_REGISTER(Button_Audio);

void Button_Audio::Start() { m_button = GetComponent<Button>(); }

void Button_Audio::OnPointerDown(PointerEventData&) {
    if (Interactable(m_button)) uianim::PlayGenericSFX(&GenericSFX::ButtonDown, false);
}
