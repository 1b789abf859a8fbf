#include "foundation/SFX.h"

#include "foundation/AudioManager.h"
#include "foundation/RandomUtils.h"

void SFX::Reflect(engine::TypeBuilder<SFX>& t) {
    t.field("m_playOnStart", &SFX::m_playOnStart)
        .field("m_forcePlay", &SFX::m_forcePlay)
        .field("m_repeatClipsAllowed", &SFX::m_repeatClipsAllowed)
        .field("m_volumeOffset", &SFX::m_volumeOffset)
        .field("m_pitchVariation", &SFX::m_pitchVariation)
        .field("m_clips", &SFX::m_clips)
        .op("Play", &SFX::Play);
}
ENGINE_REGISTER(SFX);

void SFX::Start() {
    if (m_playOnStart) Play();
}

void SFX::Play() {
    AudioManager* manager = AudioManager::Instance();
    if (!manager || m_clips.empty()) return;
    engine::AudioSource* source = nullptr;
    if (m_repeatClipsAllowed) {
        source = manager->PlayRandomSFX(m_clips, m_forcePlay);
    } else {
        const int count = static_cast<int>(m_clips.size());
        int index = 0;
        if (count >= 2) {
            index = RandomUtils::Range(0, count);
            if (index == m_previousIndex) index = (index + 1) % count;
        }
        m_previousIndex = index;
        source = manager->PlaySFX(m_clips[static_cast<size_t>(index)], m_forcePlay);
    }
    if (!source) return;
    source->set_volume(source->volume() + m_volumeOffset);
    source->set_pitch(source->pitch() + RandomUtils::Range(-m_pitchVariation, m_pitchVariation));
}

void LoopedSFX::Reflect(engine::TypeBuilder<LoopedSFX>& t) {
    t.field("m_sfx", &LoopedSFX::m_sfx).field("m_sfxInterval", &LoopedSFX::m_sfxInterval);
}
ENGINE_REGISTER(LoopedSFX);

void LoopedSFX::Play() {
    if (m_playing) return;
    m_playing = true;
    StopRoutine(m_routine);
    m_routine = StartRoutine(Loop());
}

void LoopedSFX::Stop() {
    if (!m_playing) return;
    m_playing = false;
    StopRoutine(m_routine);
}

engine::Routine LoopedSFX::Loop() {
    for (;;) {
        if (SFXConfig* sfx = m_sfx.get()) sfx->Play(nullptr);
        if (m_sfxInterval > 0.f) co_await engine::WaitForSeconds(m_sfxInterval);
        else co_await engine::NextFrame{};
    }
}
