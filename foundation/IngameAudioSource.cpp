/*
 * Copies the effects mute onto the object's AudioSource, once at Start and again at each change.
 */
#include "foundation/IngameAudioSource.h"

#include "foundation/AudioManager.h"

void IngameAudioSource::Reflect(engine::TypeBuilder<IngameAudioSource>&) {}
ENGINE_REGISTER(IngameAudioSource);

void IngameAudioSource::Start() {
    m_source = GetComponent<engine::AudioSource>();
    Apply();
}

void IngameAudioSource::OnEnable() {
    m_muteChanged = engine::ScopedSubscription<>(AudioManager::OnSFXMuteChanged, [this] { Apply(); });
}

void IngameAudioSource::OnDisable() { m_muteChanged.Reset(); }

void IngameAudioSource::Apply() {
    // A mute change before Start finds no source yet; Start then applies the current state itself.
    if (m_source) m_source->set_mute(AudioManager::IsSFXMuted());
}
