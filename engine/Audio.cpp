/*
 * Advances playback clocks for audio sources and works out how loud each would be, without
 * producing sound. Sources and listeners enter shared lists when enabled and leave them when
 * disabled or destroyed. The first source enabled hooks StepAll to the animation phase, which then
 * steps every live source with both real and game time. Play and PlayOneShot only record state and
 * the current frame; Step moves the time, loops or ends the clip and drops finished one-shots. The
 * master volume and the listener pause are shared by all sources.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/CheckedFields.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Time.h"

namespace engine {

namespace {
// Everything a reset must restore sits in this one struct, so assigning a fresh one brings back
// volume 1, no pause and empty lists.
struct AudioGlobals {
    float volume = 1;
    bool pause = false;
    std::vector<Ref<AudioSource>> sources;
    std::vector<Ref<AudioListener>> listeners;
};
// Allocated once and never freed, so a source destroyed during process exit can still reach the
// lists from its destructor.
AudioGlobals& G() {
    static AudioGlobals& g = *new AudioGlobals();
    return g;
}
// Removes p and also sweeps out entries whose object is gone, so the lists do not gather dead
// references.
template <class T>
void Unlist(std::vector<Ref<T>>& v, T* p) {
    std::erase_if(v, [p](const Ref<T>& r) { return !r || r.get() == p; });
}
// Subscribes once however many sources are enabled; a second subscription would advance every
// clock twice per frame.
void HookPhase() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Player::animationPhase().Subscribe([] { AudioSource::StepAll(); });
}
// The comma expression makes the registration run during static initialisation and leaves true in
// the constant.
const bool g_resetRegistered = (EngineReset::Register("Audio", [] { G() = AudioGlobals(); }), true);
std::string ObjectName(const Component* c) { return c->gameObject() ? c->gameObject()->name() : std::string(); }
}  // namespace

// ---------------------------------------------------------------- clip

void AudioClip::Reflect(TypeBuilder<AudioClip>& t) {
    t.field("name", &AudioClip::m_name);
    RangeField(t, "length", &AudioClip::m_length, 0.f);
}
ENGINE_REGISTER(AudioClip);

// ---------------------------------------------------------------- listener

float AudioListener::volume() { return G().volume; }
void AudioListener::set_volume(float v) { G().volume = Mathf::Clamp01(v); }
bool AudioListener::pause() { return G().pause; }
void AudioListener::set_pause(bool p) { G().pause = p; }

// List order is enabling order, so of several live listeners the one enabled longest wins.
// Disabling and enabling one moves it to the back.
AudioListener* AudioListener::current() {
    for (auto& r : G().listeners)
        if (AudioListener* l = r.get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioListener::EngineEnable() {
    (void)g_resetRegistered;
    Unlist(G().listeners, this);
    G().listeners.emplace_back(this);
}
void AudioListener::EngineDisable() { Unlist(G().listeners, this); }
void AudioListener::EngineDestroy() { Unlist(G().listeners, this); }
ENGINE_REGISTER(AudioListener);

// ---------------------------------------------------------------- source

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    // The limits below mirror those in the setters; change both together.
    t.field("m_clip", &AudioSource::m_clip);
    RangeField(t, "m_volume", &AudioSource::m_volume, 0.f, 1.f);
    RangeField(t, "m_pitch", &AudioSource::m_pitch, 0.f);
    t.field("m_loop", &AudioSource::m_loop).field("m_mute", &AudioSource::m_mute).field("m_playOnAwake", &AudioSource::m_playOnAwake);
    RangeField(t, "m_spatialBlend", &AudioSource::m_spatialBlend, 0.f, 1.f);
    t.field("m_rolloffMode", &AudioSource::m_rolloffMode);
    RangeField(t, "m_minDistance", &AudioSource::m_minDistance, 0.f);
    RangeField(t, "m_maxDistance", &AudioSource::m_maxDistance, 0.f);
    t.field("m_ignoreListenerPause", &AudioSource::m_ignoreListenerPause).field("m_useGameTime", &AudioSource::m_useGameTime);
    t.op("Play", &AudioSource::Play).op("Stop", &AudioSource::Stop);
}
ENGINE_REGISTER(AudioSource);

AudioSource::~AudioSource() { Unlist(G().sources, this); }

// Setting the same clip again returns early and leaves playback running. A new clip resets only
// the main playback; one-shots stay in their list, and clearing the pause lets them go on.
void AudioSource::set_clip(AudioClip* c) {
    if (c == m_clip.get()) return;
    m_clip = c;
    m_playing = false;
    m_paused = false;
    m_time = 0;
}

// A NaN or infinite value becomes 0 before the clamp, since clamping would not reliably remove a
// NaN. So 1.5 gives 1 and NaN gives 0.
void AudioSource::set_volume(float v) { m_volume = Mathf::Clamp01(std::isfinite(v) ? v : 0.f); }
// Negative pitch becomes 0, so playback never runs backwards; at 0 the clock stands still while
// the source still counts as playing.
void AudioSource::set_pitch(float p) { m_pitch = std::isfinite(p) && p > 0.f ? p : 0.f; }
void AudioSource::set_spatialBlend(float b) { m_spatialBlend = Mathf::Clamp01(std::isfinite(b) ? b : 0.f); }
void AudioSource::set_minDistance(float d) { m_minDistance = std::isfinite(d) && d > 0.f ? d : 0.f; }
void AudioSource::set_maxDistance(float d) { m_maxDistance = std::isfinite(d) && d > 0.f ? d : 0.f; }

// Needs a clip, because its length is the upper limit. A position equal to the length is allowed,
// and the next step then ends or wraps the clip.
void AudioSource::set_time(float t) {
    const AudioClip* c = m_clip.get();
    if (!c || !std::isfinite(t)) return;
    m_time = Mathf::Clamp(t, 0.f, c->length());
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("cannot play a disabled audio source on '" + ObjectName(this) + "'");
        return;
    }
    if (!m_clip) return;
    m_playing = true;
    m_paused = false;
    m_time = 0;
    // Step compares this with the current frame and adds no time on a match, so a clip started
    // before this frame's step still begins at 0.
    m_startFrame = Time::frameCount();
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!IsAlive(clip)) {
        Debug::LogWarning("PlayOneShot without a clip on '" + ObjectName(this) + "'");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("cannot play a disabled audio source on '" + ObjectName(this) + "'");
        return;
    }
    // Each call adds an entry with its own clock, so the same clip can overlap itself. The pause
    // flag is left alone: on a paused source the one-shot waits for UnPause or Play.
    m_oneShots.push_back({Ref<AudioClip>(clip), 0.f, volumeScale, Time::frameCount()});
}

void AudioSource::Stop() {
    m_playing = false;
    m_paused = false;
    m_time = 0;
    m_oneShots.clear();
}

// An idle source ignores the call; otherwise the flag would linger and hold back a one-shot
// started later.
void AudioSource::Pause() {
    if (m_playing || !m_oneShots.empty()) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

// With distances 1 and 5, linear rolloff at 2 gives (5 - 2) / 4 = 0.75, and logarithmic at 4 gives
// 1 / 4 = 0.25. Beyond the maximum, linear is 0 while logarithmic stays at minimum / maximum.
// Taking hi as at least lo keeps a reversed pair from giving a negative range.
float AudioSource::Attenuation(float d) const {
    const float lo = m_minDistance, hi = std::max(m_minDistance, m_maxDistance);
    if (d <= lo) return 1.f;
    if (m_rolloffMode == AudioRolloffMode::Linear) return hi > lo ? Mathf::Clamp01((hi - d) / (hi - lo)) : 0.f;
    return lo / std::min(d, hi);
}

float AudioSource::audibleVolume() const {
    AudioListener* l = AudioListener::current();
    if (m_mute || !l) return 0.f;
    float v = m_volume * AudioListener::volume();
    if (m_spatialBlend > 0.f) {
        const float d = Vec3::Distance(transform()->position(), l->transform()->position());
        // Blends the flat and the attenuated share: blend 0.5 with attenuation 0.25 gives 0.5 +
        // 0.125 = 0.625 of the volume.
        v *= (1.f - m_spatialBlend) + m_spatialBlend * Attenuation(d);
    }
    return v;
}

void AudioSource::EngineEnable() {
    (void)g_resetRegistered;
    HookPhase();
    Unlist(G().sources, this);
    G().sources.emplace_back(this);
    // Runs on every enable, not just the first. The source is already listed, so this frame's step
    // can find it.
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::EngineDisable() {
    Unlist(G().sources, this);
    Stop();
}

void AudioSource::EngineDestroy() { Unlist(G().sources, this); }

void AudioSource::StepAll() {
    // Iterates over a copy, so a change to the shared list during the pass cannot invalidate the
    // loop.
    std::vector<Ref<AudioSource>> live = G().sources;
    const float real = Time::unscaledDeltaTime(), game = Time::deltaTime();
    for (auto& r : live)
        if (AudioSource* s = r.get(); s && s->isActiveAndEnabled()) s->Step(real, game);
}

void AudioSource::Step(float realDt, float gameDt) {
    if (m_paused || (G().pause && !m_ignoreListenerPause)) return;
    // Pitch scales the clock: a frame of 0.02 s at pitch 2 advances the clip by 0.04 s.
    const float dt = (m_useGameTime ? gameDt : realDt) * m_pitch;
    const int64_t frame = Time::frameCount();
    if (m_playing) {
        const AudioClip* c = m_clip.get();
        // A clip that went away while playing stops the whole source, one-shots included.
        if (!c) {
            Stop();
            return;
        }
        if (m_startFrame != frame) m_time += dt;
        const float len = c->length();
        if (m_time >= len) {
            if (m_loop && len > 0.f) {
                // Keeps the overshoot, so loops do not drift: length 0.4 and time 0.45 continue at
                // 0.05. It also copes with a frame longer than the clip. A zero length takes the
                // other branch, as fmod by 0 yields NaN.
                m_time = std::fmod(m_time, len);
            } else {
                m_playing = false;
                m_time = 0;
            }
        }
    }
    // Advances and filters in one pass: returning true drops the entry, either because its clip is
    // gone or because it has reached its end. One-shots ignore the loop setting.
    std::erase_if(m_oneShots, [&](OneShot& o) {
        const AudioClip* c = o.clip.get();
        if (!c) return true;
        if (o.startFrame != frame) o.time += dt;
        return o.time >= c->length();
    });
}

}  // namespace engine
