/*
 * Plays one music track at a time through a single audio source and moves between tracks by
 * changing its volume. PlayMusic checks the request, records the clip and starts the Fade routine,
 * which runs across frames. The source's volume is shared state, so only one fade may run at once.
 */
#include "foundation/MusicPlayer.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "ui/VideoRecordMode.h"

namespace {
// The share of a fade that one frame of game time covers.
float FadeStep(float fadeTime) { return fadeTime > 0.f ? engine::Time::deltaTime() / fadeTime : 2.f; }
}  // namespace

void MusicPlayer::Reflect(engine::TypeBuilder<MusicPlayer>&) {}
ENGINE_REGISTER(MusicPlayer);

void MusicPlayer::Awake() {
    if (!AwakePersistent()) return;
    m_source = GetComponent<engine::AudioSource>();
    if (!m_source) engine::Debug::LogError("MusicPlayer: '" + gameObject()->name() + "' has no audio source");
}

void MusicPlayer::PlayMusic(engine::AudioClip* clip, float volume, float fadeTime) {
    if (VideoRecordMode::Enabled) return;
    if (!engine::IsAlive(clip)) {
        engine::Debug::LogError("MusicPlayer: a music request without a clip");
        return;
    }
    if (!m_source) return;
    m_currentClip = clip;
    // Two running fades would both write the volume, so the old one ends before the new one
    // starts.
    StopRoutine(m_fade);
    m_fade = StartRoutine(Fade(clip, volume, fadeTime, m_source->clip() != nullptr));
}

engine::Routine MusicPlayer::Fade(engine::Ref<engine::AudioClip> clip, float volume, float fadeTime, bool crossFade) {
    // A cross-fade first fades the current track to silence; both then switch and fade the new clip in.
    float from = crossFade ? m_source->volume() : 0.f;
    float to = crossFade ? 0.f : volume;
    // Phase 0 fades out from the volume the source has now, so an interrupted fade goes on from
    // the level it reached; phase 1 switches clips.
    for (int phase = crossFade ? 0 : 1; phase < 2; ++phase) {
        if (phase == 1) {
            if (!m_source || !clip) co_return;
            if (!crossFade) m_source->set_volume(0.f);
            m_source->set_clip(clip.get());
            m_source->Play();
            from = 0.f;
            to = volume;
        }
        float t = 0.f;
        while (t <= 1.f) {
            // The source can disappear while the routine waits for a frame, so it is tested on
            // each pass.
            if (!m_source) co_return;
            m_source->set_volume(engine::Mathf::Lerp(from, to, t));
            // A fade time of 0 adds 2, which ends the loop after one pass.
            t += FadeStep(fadeTime);
            co_await engine::NextFrame{};
        }
    }
    // The loop can stop short: with steps of 0.4 the last t used is 0.8, so the exact target is
    // set here.
    if (m_source) m_source->set_volume(volume);
}

void MusicPlayer::SetMuted(bool muted) {
    if (m_source) m_source->set_mute(muted);
}

void MusicPlayer::Stop() {
    if (m_source) m_source->Stop();
}
