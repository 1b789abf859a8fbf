#pragma once
// Sound models. Headless they keep playback time and state and make no sound.
//
// AudioClip asset file: {"type": "AudioClip", "fields": {"name": "Coin", "length": 0.4}}
//   fields: name (defaults to the file name), length (seconds, >= 0).
// AudioSource fields: m_clip, m_volume (1, 0..1), m_pitch (1, >= 0), m_loop (false), m_mute (false),
//   m_playOnAwake (true), m_spatialBlend (0 = 2D .. 1 = 3D), m_rolloffMode (Logarithmic 0, Linear 1),
//   m_minDistance (1), m_maxDistance (500), m_ignoreListenerPause (false),
//   m_useGameTime (false: playback runs on real time; true: on game time, so it halts at time scale 0).
// AudioListener: no fields.
#include <string>
#include <vector>

#include "engine/Reflection.h"

namespace engine {

class AudioClip : public ScriptableObject {
    ENGINE_TYPE(AudioClip, ScriptableObject)
public:
    float length() const { return m_length; }
    void set_length(float l) { m_length = l > 0.f ? l : 0.f; }
    static void Reflect(TypeBuilder<AudioClip>& t);

private:
    float m_length = 0;
};

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioListener : public Behaviour {
    ENGINE_TYPE(AudioListener, Behaviour)
public:
    // Master volume of every source, 0..1.
    static float volume();
    static void set_volume(float v);
    // Halts every source that does not ignore the listener pause.
    static bool pause();
    static void set_pause(bool p);
    // The first enabled listener on an active object, or null.
    static AudioListener* current();

protected:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;
};

class AudioSource : public Behaviour {
    ENGINE_TYPE(AudioSource, Behaviour)
public:
    ~AudioSource() override;

    AudioClip* clip() const { return m_clip.get(); }
    // A different clip stops the source and rewinds it.
    void set_clip(AudioClip* c);
    float volume() const { return m_volume; }
    void set_volume(float v);
    float pitch() const { return m_pitch; }
    void set_pitch(float p);
    bool loop() const { return m_loop; }
    void set_loop(bool l) { m_loop = l; }
    bool mute() const { return m_mute; }
    void set_mute(bool m) { m_mute = m; }
    bool playOnAwake() const { return m_playOnAwake; }
    void set_playOnAwake(bool p) { m_playOnAwake = p; }
    float spatialBlend() const { return m_spatialBlend; }
    void set_spatialBlend(float b);
    AudioRolloffMode rolloffMode() const { return m_rolloffMode; }
    void set_rolloffMode(AudioRolloffMode m) { m_rolloffMode = m; }
    float minDistance() const { return m_minDistance; }
    void set_minDistance(float d);
    float maxDistance() const { return m_maxDistance; }
    void set_maxDistance(float d);
    bool ignoreListenerPause() const { return m_ignoreListenerPause; }
    void set_ignoreListenerPause(bool i) { m_ignoreListenerPause = i; }
    bool useGameTime() const { return m_useGameTime; }
    void set_useGameTime(bool g) { m_useGameTime = g; }

    // Playback position of the clip in seconds (0 when stopped).
    float time() const { return m_time; }
    void set_time(float t);
    // True while the clip or a one-shot plays (a paused source is not playing).
    bool isPlaying() const { return (m_playing && !m_paused) || (!m_oneShots.empty() && !m_paused); }

    // Starts the clip from its beginning; counts from the next frame. A disabled source does not play.
    void Play();
    // Plays a clip on top of the source's own, without changing clip or time.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.f);
    void Stop();
    void Pause();
    void UnPause();

    // What a listener hears: volume x master volume, attenuated by distance for the 3D share;
    // 0 when muted or when no listener is live.
    float audibleVolume() const;
    // Distance attenuation of the 3D share, 0..1.
    float Attenuation(float distance) const;

    static void Reflect(TypeBuilder<AudioSource>& t);
    static void StepAll();

protected:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;

private:
    struct OneShot {
        Ref<AudioClip> clip;
        float time = 0;
        float volumeScale = 1;
        int64_t startFrame = -1;
    };
    void Step(float realDt, float gameDt);

    Ref<AudioClip> m_clip;
    float m_volume = 1, m_pitch = 1;
    bool m_loop = false, m_mute = false, m_playOnAwake = true;
    float m_spatialBlend = 0;
    AudioRolloffMode m_rolloffMode = AudioRolloffMode::Logarithmic;
    float m_minDistance = 1, m_maxDistance = 500;
    bool m_ignoreListenerPause = false, m_useGameTime = false;

    float m_time = 0;
    bool m_playing = false, m_paused = false;
    int64_t m_startFrame = -1;
    std::vector<OneShot> m_oneShots;
};

}  // namespace engine
