#pragma once
// The one persistent music source: the first track fades in, every later
// request fades the current track out and the new one in, on game time.
#include "engine/Audio.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class MusicPlayer : public SingletonBehaviour<MusicPlayer> {
    ENGINE_TYPE(MusicPlayer, engine::MonoBehaviour)
public:
    void Awake() override;

    // The clip of the latest accepted request.
    engine::AudioClip* CurrentClip() const { return m_currentClip.get(); }
    // A new request stops a fade still running, so the track heard last is always CurrentClip.
    void PlayMusic(engine::AudioClip* clip, float volume, float fadeTime);
    void SetMuted(bool muted);
    void Stop();

    static void Reflect(engine::TypeBuilder<MusicPlayer>& t);

private:
    engine::Routine Fade(engine::Ref<engine::AudioClip> clip, float volume, float fadeTime, bool crossFade);

    engine::Ref<engine::AudioClip> m_currentClip;
    engine::Ref<engine::AudioSource> m_source;
    engine::RoutineHandle m_fade;
};
