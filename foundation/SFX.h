#pragma once
// Sounds played from scene objects: one-off requests and a sound asset
// repeated at an interval.
#include <vector>

#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/AudioClipData.h"
#include "foundation/SFXConfig.h"

class SFX : public engine::MonoBehaviour {
    ENGINE_TYPE(SFX, engine::MonoBehaviour)
public:
    bool m_playOnStart = false;
    bool m_forcePlay = false;
    bool m_repeatClipsAllowed = false;
    float m_volumeOffset = 0.f;
    float m_pitchVariation = 0.f;
    std::vector<AudioClipData> m_clips;
    int m_previousIndex = -1;

    void Start() override;
    void Play();
    static void Reflect(engine::TypeBuilder<SFX>& t);
};

class LoopedSFX : public engine::MonoBehaviour {
    ENGINE_TYPE(LoopedSFX, engine::MonoBehaviour)
public:
    engine::Ref<SFXConfig> m_sfx;
    float m_sfxInterval = 0.f;

    void Play();
    // A sound already started plays out.
    void Stop();
    bool playing() const { return m_playing; }
    static void Reflect(engine::TypeBuilder<LoopedSFX>& t);

private:
    engine::Routine Loop();
    engine::RoutineHandle m_routine;
    bool m_playing = false;
};
