#include "foundation/IngameAudioSource.h"

#include "foundation/AudioManager.h"

void IngameAudioSource::Reflect(engine::TypeBuilder<IngameAudioSource>&) {}
ENGINE_REGISTER(IngameAudioSource);

void IngameAudioSource::Start() {
    m_source = GetComponent<engine::AudioSource>();
    Apply();
}

void IngameAudioSource::OnEnable() {
    AudioManager::OnSFXMuteChanged.Unsubscribe(m_token);
    m_token = AudioManager::OnSFXMuteChanged.Subscribe([this] { Apply(); });
}

void IngameAudioSource::OnDisable() {
    AudioManager::OnSFXMuteChanged.Unsubscribe(m_token);
    m_token = 0;
}

void IngameAudioSource::Apply() {
    if (m_source) m_source->set_mute(AudioManager::IsSFXMuted());
}
