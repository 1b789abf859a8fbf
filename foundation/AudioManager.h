#pragma once
// The persistent sound-effect manager: a growing pool of sources that survive
// scene loads, a per-clip repeat filter, the player's mute settings and the
// temporary mute used while an ad plays.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/AudioClipData.h"
#include "foundation/SingletonBehaviour.h"

// One pooled sound source on a root object named "SFXSource".
class PooledAudioSource : public engine::MonoBehaviour {
    ENGINE_TYPE(PooledAudioSource, engine::MonoBehaviour)
public:
    // True from the start of a play until its lock ends.
    bool InUse = false;
    engine::Ref<engine::AudioSource> ASource;

    // Locks the source for length seconds of real time; a looping source is
    // released as soon as it stops playing.
    void OnPlay(float length);
    // Idle, or a looping play that was stopped (released here).
    bool IsAvailable();
    static void Reflect(engine::TypeBuilder<PooledAudioSource>& t);

private:
    engine::Routine Lock(float length, bool looping);
    engine::RoutineHandle m_lockRoutine;
    bool m_looping = false;
};

class AudioManager : public SingletonBehaviour<AudioManager> {
    ENGINE_TYPE(AudioManager, engine::MonoBehaviour)
public:
    engine::Ref<engine::GameObject> m_musicPlayerTemplate;
    int m_sfxSourceCount = 20;
    // In creation order; only grows.
    std::vector<engine::Ref<PooledAudioSource>> m_aSourcePool;
    // Clip instance id to the unscaled time of its last start.
    std::unordered_map<uint64_t, double> m_lastPlayedTimes;

    // Raised after the effects mute is set.
    static inline engine::Event<> OnSFXMuteChanged;

    void Awake() override;

    // A flat play; null without a clip.
    engine::AudioSource* PlaySFX(const AudioClipData& request, bool forcePlay);
    // A positional play at the object's position, audible up to the request's radius.
    engine::AudioSource* PlayWorldSFX(const AudioClipData& request, engine::GameObject* at, bool forcePlay);
    engine::AudioSource* PlayRandomSFX(const std::vector<AudioClipData>& requests, bool forcePlay);
    // The common core; a dropped repeat returns the configured source unstarted.
    engine::AudioSource* PlayClip(const AudioClipData& request, bool forcePlay);
    void FadeAudioSourceVolume(engine::AudioSource* source, float volFrom, float volTo, float fadeTime);

    static void Initialize();
    static bool IsSFXMuted();
    static bool IsMusicMuted();
    static void SetSFXMuted(bool muted);
    static void SetMusicMuted(bool muted);
    // True mutes every source of the loaded scenes; false restores the player's own settings.
    static void SetTemporaryMuted(bool muted);

    static constexpr float kLoopLockSeconds = 1000.f;
    static void Reflect(engine::TypeBuilder<AudioManager>& t);

private:
    PooledAudioSource* CreateSource();
    engine::Routine FadeAudio(engine::Ref<engine::AudioSource> source, float volFrom, float volTo, float fadeTime);
};
