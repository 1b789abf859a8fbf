/*
 * Plays the chest's open and shake clips, by their reflected names, together with a sound. Without
 * an animator the clips are skipped, but the sound is still requested.
 */
#include "economy/LootBoxVisuals.h"

#include "ui/UIAnimations.h"

using namespace engine;

void LootBoxVisuals::Reflect(TypeBuilder<LootBoxVisuals>& t) {
    t.field("m_animator", &LootBoxVisuals::m_animator)
        .field("m_clipOpen", &LootBoxVisuals::m_clipOpen)
        .field("m_clipShake", &LootBoxVisuals::m_clipShake);
}
ENGINE_REGISTER(LootBoxVisuals);

void LootBoxVisuals::Reset() {
    Animation* a = m_animator.get();
    if (!a) return;
    a->Play(m_clipOpen);
    // Rewinds the clip between Play and Stop, so the chest returns to the start of its opening.
    if (AnimationState* s = a->GetState(m_clipOpen)) s->set_time(0.f);
    a->Stop();
}

void LootBoxVisuals::OnOpen() {
    uianim::PlayGenericSFX(&GenericSFX::LootBoxOpen, false);
    if (Animation* a = m_animator.get()) a->Play(m_clipOpen);
}

void LootBoxVisuals::OnShake() {
    uianim::PlayGenericSFX(&GenericSFX::LootBoxOpen, false);
    if (Animation* a = m_animator.get()) a->Play(m_clipShake);
}
