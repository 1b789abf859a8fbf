/*
 * Plays sound effects through a pool of persistent audio sources and applies the saved mute
 * settings. The play calls lead to PlayClip, which takes the first available source or creates
 * one, sets it up, checks the clip's repeat delay and starts it. The pooled source then stays
 * locked by a coroutine until its time is over. The mute setters store the setting and pass it to
 * the pool or the music player.
 */
#include "foundation/AudioManager.h"

#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/MusicPlayer.h"
#include "foundation/RandomUtils.h"
#include "foundation/SaveGeneric.h"

namespace {
const char* kSFXMutedKey = Save::Keys::SFXMuted;
const char* kMusicMutedKey = Save::Keys::MusicMuted;
// The comma expression registers the callback during static initialisation and then yields true;
// the bool exists to carry that side effect.
const bool g_reset = (engine::EngineReset::Register("AudioManager", [] { AudioManager::OnSFXMuteChanged.Clear(); }), true);
}  // namespace

// ---------------------------------------------------------------- pooled source

void PooledAudioSource::OnPlay(float length) {
    // A Lock left from an earlier play would otherwise clear InUse in the middle of this one.
    StopRoutine(m_lockRoutine);
    // Reads the loop flag from the source, so the caller must set it before this call.
    m_looping = ASource && ASource->loop();
    InUse = true;
    m_lockRoutine = StartRoutine(Lock(length, m_looping));
}

engine::Routine PooledAudioSource::Lock(float length, bool looping) {
    if (looping) {
        const double end = engine::Time::unscaledTimeAsDouble() + length;
        // For a loop, length is an upper limit: the lock also ends once the source is destroyed or
        // stops playing.
        co_await engine::WaitUntil([this, end] {
            return !ASource || !ASource->isPlaying() || engine::Time::unscaledTimeAsDouble() >= end;
        });
    } else {
        co_await engine::WaitForSecondsRealtime(length);
    }
    InUse = false;
}

bool PooledAudioSource::IsAvailable() {
    if (!InUse) return true;
    // Frees a stopped loop at once instead of waiting for Lock to notice. Lock is stopped too, or
    // it could clear InUse during the next play.
    if (m_looping && (!ASource || !ASource->isPlaying())) {
        StopRoutine(m_lockRoutine);
        InUse = false;
        return true;
    }
    return false;
}

void PooledAudioSource::Reflect(engine::TypeBuilder<PooledAudioSource>&) {}
ENGINE_REGISTER(PooledAudioSource);

// ---------------------------------------------------------------- manager

void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& t) {
    (void)g_reset;
    t.field("m_musicPlayerTemplate", &AudioManager::m_musicPlayerTemplate)
        .field("m_sfxSourceCount", &AudioManager::m_sfxSourceCount);
}
ENGINE_REGISTER(AudioManager);

void AudioManager::Awake() {
    if (!AwakePersistent()) return;
    if (engine::GameObject* music = m_musicPlayerTemplate.get())
        engine::World::Instantiate(music, transform()->position(), engine::Quat::Identity());
    else
        engine::Debug::LogError("AudioManager: no music player template");
    for (int i = 0; i < m_sfxSourceCount; ++i) CreateSource();
}

PooledAudioSource* AudioManager::CreateSource() {
    engine::GameObject* g = engine::GameObject::Create("SFXSource");
    // Persistent and silent from the start: a source made during a play must not be muted a frame later.
    engine::SceneManager::DontDestroyOnLoad(g);
    auto* source = g->AddComponent<engine::AudioSource>();
    source->set_playOnAwake(false);
    source->set_volume(0.f);
    // SetSFXMuted reaches just the sources already pooled, so a new one must read the saved
    // setting itself.
    source->set_mute(IsSFXMuted());
    auto* pooled = g->AddComponent<PooledAudioSource>();
    pooled->ASource = source;
    m_aSourcePool.emplace_back(pooled);
    return pooled;
}

engine::AudioSource* AudioManager::PlaySFX(const AudioClipData& request, bool forcePlay) {
    if (!request.Clip) return nullptr;
    engine::AudioSource* source = PlayClip(request, forcePlay);
    // Resets the blend, since the pooled source may last have played a world sound at 1.
    if (source) source->set_spatialBlend(0.f);
    return source;
}

engine::AudioSource* AudioManager::PlayWorldSFX(const AudioClipData& request, engine::GameObject* at, bool forcePlay) {
    if (!request.Clip) return nullptr;
    if (!engine::IsAlive(at)) {
        engine::Debug::LogError("AudioManager: a positional sound needs an object to play at");
        return nullptr;
    }
    engine::AudioSource* source = PlayClip(request, forcePlay);
    if (!source) return nullptr;
    source->transform()->set_position(at->transform()->position());
    source->set_spatialBlend(1.f);
    source->set_rolloffMode(engine::AudioRolloffMode::Linear);
    source->set_minDistance(5.f);
    source->set_maxDistance(request.Radius);
    return source;
}

engine::AudioSource* AudioManager::PlayRandomSFX(const std::vector<AudioClipData>& requests, bool forcePlay) {
    if (requests.empty()) return nullptr;
    return PlaySFX(requests[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(requests.size())))], forcePlay);
}

engine::AudioSource* AudioManager::PlayClip(const AudioClipData& request, bool forcePlay) {
    engine::AudioClip* clip = request.Clip.get();
    if (!clip) {
        engine::Debug::LogError("Trying to play null audio clip!");
        return nullptr;
    }
    PooledAudioSource* pooled = nullptr;
    for (auto& r : m_aSourcePool)
        if (PooledAudioSource* p = r.get(); p && p->ASource && p->IsAvailable()) {
            pooled = p;
            break;
        }
    if (!pooled) pooled = CreateSource();
    engine::AudioSource* source = pooled->ASource.get();

    source->set_clip(clip);
    source->set_pitch(request.Pitch);
    source->set_volume(request.Volume);
    source->set_loop(request.Loop);

    const double now = engine::Time::unscaledTimeAsDouble();
    auto it = m_lastPlayedTimes.find(clip->GetInstanceID());
    // Times are kept per clip, so requests sharing a clip hold each other back. With a delay of
    // 0.5, a clip played at 10.0 and requested again at 10.25 gets a source that is set up but not
    // started, and the stored time stays 10.0.
    if (it != m_lastPlayedTimes.end() && !forcePlay && now - it->second < request.MinDelayBetweenPlays) return source;
    m_lastPlayedTimes[clip->GetInstanceID()] = now;

    source->Play();
    // A loop has no end to take from the clip length, so it gets a fixed lock time.
    pooled->OnPlay(request.Loop ? kLoopLockSeconds : clip->length());
    return source;
}

void AudioManager::FadeAudioSourceVolume(engine::AudioSource* source, float volFrom, float volTo, float fadeTime) {
    if (!engine::IsAlive(source)) return;
    StartRoutine(FadeAudio(source, volFrom, volTo, fadeTime));
}

engine::Routine AudioManager::FadeAudio(engine::Ref<engine::AudioSource> source, float volFrom, float volTo,
                                        float fadeTime) {
    float t = 0.f;
    while (t <= 1.f) {
        if (!source) co_return;
        source->set_volume(engine::Mathf::Lerp(volFrom, volTo, t));
        // With a fadeTime of 2 and frames of 0.5, t runs 0, 0.25, 0.5, 0.75, 1. A fadeTime of zero
        // or less skips the division and ends the loop after one frame.
        t += fadeTime > 0.f ? engine::Time::deltaTime() / fadeTime : 2.f;
        co_await engine::NextFrame{};
    }
    if (source) source->set_volume(volTo);
}

void AudioManager::Initialize() {
    // Passing the saved values back through the setters brings sources, listeners and music in
    // line with them.
    SetSFXMuted(IsSFXMuted());
    SetMusicMuted(IsMusicMuted());
}

bool AudioManager::IsSFXMuted() { return Save::Generic::Get(kSFXMutedKey, false); }
bool AudioManager::IsMusicMuted() { return Save::Generic::Get(kMusicMutedKey, false); }

void AudioManager::SetSFXMuted(bool muted) {
    if (AudioManager* manager = Instance())
        for (auto& r : manager->m_aSourcePool)
            if (PooledAudioSource* p = r.get(); p && p->ASource) p->ASource->set_mute(muted);
    // Saved even without a manager, and before the event, so listeners that call IsSFXMuted read
    // the new value.
    Save::Generic::Set(kSFXMutedKey, muted);
    OnSFXMuteChanged.Invoke();
}

void AudioManager::SetMusicMuted(bool muted) {
    Save::Generic::Set(kMusicMutedKey, muted);
    if (MusicPlayer* music = MusicPlayer::Instance()) music->SetMuted(muted);
}

void AudioManager::SetTemporaryMuted(bool muted) {
    // Nothing is saved here, so lifting the mute returns to the stored settings.
    const bool sfxMuted = muted || IsSFXMuted();
    for (engine::AudioSource* source : engine::World::FindObjectsOfType<engine::AudioSource>()) source->set_mute(sfxMuted);
    // The music follows its own setting once the temporary mute is lifted.
    if (MusicPlayer* music = MusicPlayer::Instance()) music->SetMuted(muted || IsMusicMuted());
}
