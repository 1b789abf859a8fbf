/*
 * Exercises sound playback from the pooled sources up to the components that request sounds, by
 * stepping simulated frames and then reading source state. Boot instantiates the manager template,
 * requests go in through PlaySFX or through SFX, SFXConfig and LoopedSFX, and the results are read
 * from m_aSourcePool, from the returned AudioSource or from the collected errors. The manager, the
 * mute flags and the save data are reached statically, so the fixture clears the save data around
 * each test. Settings that must apply at wake-up have to be saved before the manager or the
 * haptics component is created.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/Audio.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/AudioManager.h"
#include "foundation/GenericSFX.h"
#include "foundation/Haptics.h"
#include "foundation/IngameAudioSource.h"
#include "foundation/MusicPlayer.h"
#include "foundation/SFX.h"
#include "foundation/SFXConfig.h"
#include "foundation/SaveGeneric.h"
#include "hero/PlayerIngame.h"
#include "platform/native/HapticsPackage.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using namespace engine;

namespace {

// Base fixture for the audio and haptics tests. It does not boot the manager itself, because some
// tests must store settings first and the table and haptics tests need no manager.
class AudioManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Saved settings are static state. Without this reset, a mute or haptics value stored by
        // one test would be read when the next one boots.
        Save::Generic::ResetForTests();
        data = std::make_unique<testsupport::TempDataDir>();
    }
    void TearDown() override {
        // The engine is torn down first, while the data directory and the clips still exist. The
        // clips are fixture members, so they outlive this whole method.
        EngineTest::TearDown();
        data.reset();
        Save::Generic::ResetForTests();
    }
    // Returns the registered singleton rather than the instantiated object, so a test can tell
    // that waking has already claimed Instance() by the time Instantiate returns.
    AudioManager* Boot() {
        auto* original = Resources::Load<GameObject>("Templates/Audio/AudioManager");
        EXPECT_NE(original, nullptr);
        World::Instantiate(original);
        return AudioManager::Instance();
    }
    // The fixture keeps ownership and hands out a raw pointer. Each clip is its own heap object,
    // so earlier pointers stay valid when the vector grows. The length matters: it sets how long a
    // non-looping play locks its source.
    AudioClip* MakeClip(const std::string& name, float length) {
        clips.push_back(std::make_unique<AudioClip>());
        clips.back()->set_name(name);
        clips.back()->set_length(length);
        return clips.back().get();
    }
    AudioClipData Request(AudioClip* clip, bool loop = false) {
        AudioClipData d;
        d.Clip = clip;
        d.Loop = loop;
        return d;
    }
    std::unique_ptr<testsupport::TempDataDir> data;
    // Owns the clips whose raw pointers sit in requests, configs and sources, so it must not be
    // cleared in the middle of a test.
    std::vector<std::unique_ptr<AudioClip>> clips;
};

TEST_F(AudioManagerTest, WakesWithTwentyPersistentSourcesAndTheMusicPlayer) {
    AudioManager* manager = Boot();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->m_aSourcePool.size(), 20u);
    for (auto& p : manager->m_aSourcePool) {
        EXPECT_EQ(p->gameObject()->name(), "SFXSource");
        EXPECT_EQ(p->gameObject()->scene(), SceneManager::PersistentScene());
        EXPECT_FALSE(p->InUse);
    }
    ASSERT_NE(MusicPlayer::Instance(), nullptr);
    EXPECT_EQ(MusicPlayer::Instance()->gameObject()->scene(), SceneManager::PersistentScene());
    // A second manager removes itself and makes no sources.
    World::Instantiate(Resources::Load<GameObject>("Templates/Audio/AudioManager"));
    // The counts below are read after a full frame, so they describe the settled scene and not the
    // moment right after Instantiate.
    Player::Step();
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_EQ(World::FindObjectsOfType<PooledAudioSource>().size(), 20u);
    EXPECT_EQ(World::FindObjectsOfType<MusicPlayer>().size(), 1u);
}

// The checks place the filter window between 0.04 s and 0.06 s since the clip last played.
TEST_F(AudioManagerTest, RepeatFilterDropsQuickUnforcedRepeatsButNotForcedPlays) {
    AudioManager* manager = Boot();
    AudioClip* coin = MakeClip("Coin", 0.5f);
    AudioSource* first = manager->PlaySFX(Request(coin), false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isPlaying());

    Player::Step(0.04);
    // A filtered request still returns a source with the clip assigned, just not started. Callers
    // therefore cannot take a non-null result as proof of a sound. It is a different source
    // because the 0.5 s clip still locks the first one.
    AudioSource* dropped = manager->PlaySFX(Request(coin), false);
    ASSERT_NE(dropped, nullptr);
    EXPECT_NE(dropped, first);
    EXPECT_FALSE(dropped->isPlaying());
    EXPECT_EQ(dropped->clip(), coin);

    // Two forced plays in one frame: both play, on two sources.
    AudioSource* a = manager->PlaySFX(Request(coin), true);
    AudioSource* b = manager->PlaySFX(Request(coin), true);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_NE(a, b);
    // The forced play reset the clip's time, so an unforced request 0.04 s later is dropped.
    Player::Step(0.04);
    EXPECT_FALSE(manager->PlaySFX(Request(coin), false)->isPlaying());
    Player::Step(0.02);
    // This is 0.06 s after the forced plays but only 0.02 s after the dropped request. It plays,
    // so a dropped request does not restart the window; otherwise steady quick requests could
    // silence a clip for good.
    EXPECT_TRUE(manager->PlaySFX(Request(coin), false)->isPlaying());

    // Other clips are not filtered by this one, and a request without a clip plays nothing.
    EXPECT_TRUE(manager->PlaySFX(Request(MakeClip("Hit", 0.2f)), false)->isPlaying());
    // Both entry points answer a missing clip with null, even when forced, and the two calls
    // together log a single error.
    EXPECT_EQ(manager->PlaySFX(AudioClipData{}, true), nullptr);
    EXPECT_EQ(manager->PlayClip(AudioClipData{}, true), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Trying to play null audio clip!");
}

TEST_F(AudioManagerTest, PoolGrowsByOneWhenAllTwentySourcesAreLocked) {
    AudioManager* manager = Boot();
    AudioClip* clip = MakeClip("Long", 3.f);
    std::set<AudioSource*> used;
    // Forced, because the repeat filter would drop the same clip within one frame. The set holds
    // distinct pointers, so a size of 21 proves that no locked source was handed out twice.
    for (int i = 0; i < 21; ++i) used.insert(manager->PlaySFX(Request(clip), true));
    EXPECT_EQ(used.size(), 21u);
    ASSERT_EQ(manager->m_aSourcePool.size(), 21u);
    // Growth appends, so the added source is the last entry and the original twenty keep their
    // positions.
    PooledAudioSource* grown = manager->m_aSourcePool.back();
    EXPECT_EQ(grown->gameObject()->name(), "SFXSource");
    EXPECT_EQ(grown->gameObject()->scene(), SceneManager::PersistentScene());
    // The new source keeps its volume past its first frame.
    Player::RunFrames(3);
    EXPECT_FLOAT_EQ(grown->ASource->volume(), 1.f);
    EXPECT_TRUE(grown->ASource->isPlaying());

    // Once the locks end the pool is reused, not grown.
    Player::RunRealSeconds(3.1);
    manager->PlaySFX(Request(clip), true);
    EXPECT_EQ(manager->m_aSourcePool.size(), 21u);
    EXPECT_TRUE(manager->m_aSourcePool.front()->InUse);
}

// The clip lasts 1 s. After 0.5 s of paused time its source is still locked, and after 1.05 s it
// is free, although no game time has passed.
TEST_F(AudioManagerTest, LocksAndTheRepeatFilterRunOnRealTimeWhilePaused) {
    AudioManager* manager = Boot();
    AudioClip* clip = MakeClip("Clip", 1.f);
    manager->PlaySFX(Request(clip), false);
    PooledAudioSource* first = manager->m_aSourcePool.front();
    EXPECT_TRUE(first->InUse);
    Time::SetTimeScale(0.f);
    Player::RunRealSeconds(0.5);
    EXPECT_TRUE(first->InUse);
    // The filter's clock went on although the game is paused.
    EXPECT_TRUE(manager->PlaySFX(Request(clip), false)->isPlaying());
    Player::RunRealSeconds(0.55);
    EXPECT_FALSE(first->InUse);
    // The time scale is static, so the test puts it back itself.
    Time::SetTimeScale(1.f);
}

TEST_F(AudioManagerTest, LoopingPlayStaysLockedUntilItsSourceIsStopped) {
    AudioManager* manager = Boot();
    AudioClip* loop = MakeClip("Loop", 2.f);
    AudioSource* source = manager->PlaySFX(Request(loop, true), true);
    PooledAudioSource* pooled = manager->m_aSourcePool.front();
    ASSERT_EQ(pooled->ASource.get(), source);
    // Thirty seconds is fifteen lengths of the 2 s clip, so a lock taken from the clip length
    // would have ended long ago.
    Player::RunRealSeconds(30.0);
    EXPECT_TRUE(pooled->InUse);
    EXPECT_TRUE(source->isPlaying());

    // Stopped by its caller: the very next request may take it.
    source->Stop();
    // No frame runs between Stop and this request. The pool must therefore notice the stopped loop
    // while it searches, not in a later update.
    EXPECT_EQ(manager->PlaySFX(Request(MakeClip("Other", 0.5f)), true), source);
    EXPECT_EQ(manager->m_aSourcePool.size(), 20u);
}

TEST_F(AudioManagerTest, PositionalSoundsPlayOnlyWithinThirtyUnitsOfTheHero) {
    Boot();
    // The hero stays at its default position, so the x and z offsets below are also the distances
    // to it.
    GameObject::Create("Hero")->AddComponent<PlayerIngame>();
    auto config = std::make_unique<SFXConfig>();
    config->Clips.emplace_back(MakeClip("Shot", 0.3f));

    GameObject* near = GameObject::Create("Near");
    // The limit is exclusive: 29.9 units plays, exactly 30 does not.
    near->transform()->set_position({29.9f, 0.f, 0.f});
    AudioSource* source = config->Play(near);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->spatialBlend(), 1.f);
    EXPECT_EQ(source->rolloffMode(), AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(source->minDistance(), 5.f);
    EXPECT_FLOAT_EQ(source->maxDistance(), 50.f);
    EXPECT_EQ(source->transform()->position(), near->transform()->position());

    GameObject* far = GameObject::Create("Far");
    far->transform()->set_position({0.f, 0.f, 30.f});
    // Null here means out of range. A request dropped by the repeat filter would have returned a
    // silent source instead.
    EXPECT_EQ(config->Play(far), nullptr);
    int playing = 0;
    for (auto& p : AudioManager::Instance()->m_aSourcePool) playing += p->ASource->isPlaying();
    EXPECT_EQ(playing, 1);

    // A flat play of the same asset goes back to 2D on its source.
    AudioSource* flat = config->Play(nullptr);
    ASSERT_NE(flat, nullptr);
    EXPECT_FLOAT_EQ(flat->spatialBlend(), 0.f);

    auto empty = std::make_unique<SFXConfig>();
    EXPECT_EQ(empty->Play(nullptr), nullptr);
    // The single error belongs to the empty config, which means the out-of-range play above was
    // refused without logging anything.
    EXPECT_EQ(errors.size(), 1u);
}

// The player's own mute settings, held before the temporary mute starts and expected again after
// it ends.
struct MuteCase {
    bool sfxMuted, musicMuted;
};
// Adds the parameter to the audio fixture, so each case gets a fresh boot and cleared save data.
class TemporaryMuteTest : public AudioManagerTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(TemporaryMuteTest, AnAdMutesEverySourceAndItsEndRestoresThePlayersSettings) {
    const MuteCase c = GetParam();
    AudioManager* manager = Boot();
    AudioManager::SetSFXMuted(c.sfxMuted);
    AudioManager::SetMusicMuted(c.musicMuted);
    GameObject* ambience = GameObject::Create("Ambience");
    AudioSource* authored = ambience->AddComponent<AudioSource>();
    ambience->AddComponent<IngameAudioSource>();
    // Gives the authored source's follower component a frame to pick up the current setting before
    // the first checks.
    Player::Step();
    AudioSource* music = MusicPlayer::Instance()->GetComponent<AudioSource>();
    AudioSource* pooled = manager->m_aSourcePool.front()->ASource;
    EXPECT_EQ(authored->mute(), c.sfxMuted);
    EXPECT_EQ(pooled->mute(), c.sfxMuted);
    EXPECT_EQ(music->mute(), c.musicMuted);

    AudioManager::SetTemporaryMuted(true);
    EXPECT_TRUE(authored->mute());
    EXPECT_TRUE(pooled->mute());
    EXPECT_TRUE(music->mute());

    // Ending the mute must not simply unmute everything. With sfxMuted true and musicMuted false,
    // the authored and pooled sources stay silent and only the music returns.
    AudioManager::SetTemporaryMuted(false);
    EXPECT_EQ(authored->mute(), c.sfxMuted);
    EXPECT_EQ(pooled->mute(), c.sfxMuted);
    EXPECT_EQ(music->mute(), c.musicMuted);
}

// All four combinations are run, so a mix-up between the two channels shows in the cases where
// they differ.
INSTANTIATE_TEST_SUITE_P(Settings, TemporaryMuteTest,
                         ::testing::Values(MuteCase{false, false}, MuteCase{true, false}, MuteCase{false, true},
                                           MuteCase{true, true}));

TEST_F(AudioManagerTest, MuteSettingsAreStoredAppliedAtBootAndFollowedByAuthoredSources) {
    // Stored before Boot, so the manager and the music player come up with the settings already in
    // place.
    Save::Generic::Set("AudioSFXMuted", true);
    Save::Generic::Set("AudioMusicMuted", true);
    AudioManager* manager = Boot();
    AudioManager::Initialize();
    for (auto& p : manager->m_aSourcePool) EXPECT_TRUE(p->ASource->mute());
    EXPECT_TRUE(MusicPlayer::Instance()->GetComponent<AudioSource>()->mute());

    GameObject* g = GameObject::Create("Torch");
    AudioSource* authored = g->AddComponent<AudioSource>();
    g->AddComponent<IngameAudioSource>();
    Player::Step();
    EXPECT_TRUE(authored->mute());
    int raised = 0;
    AudioManager::OnSFXMuteChanged.Subscribe([&] { ++raised; });
    AudioManager::SetSFXMuted(false);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(AudioManager::IsSFXMuted());
    EXPECT_FALSE(authored->mute());
    // The last pool entry is checked so that a change reaching only the front of the pool would
    // fail.
    EXPECT_FALSE(manager->m_aSourcePool.back()->ASource->mute());
    AudioManager::SetMusicMuted(false);
    EXPECT_FALSE(MusicPlayer::Instance()->GetComponent<AudioSource>()->mute());
    // The fallback passed to Get is true, so false can only come from a value that SetMusicMuted
    // really stored.
    EXPECT_FALSE(Save::Generic::Get("AudioMusicMuted", true));
}

TEST_F(AudioManagerTest, SFXWithoutRepeatsAlternatesBetweenTwoClips) {
    Boot();
    AudioClip* a = MakeClip("A", 0.1f);
    AudioClip* b = MakeClip("B", 0.1f);
    SFX* sfx = GameObject::Create("Sfx")->AddComponent<SFX>();
    // With two clips and no repeats, each clip returns on every second play within the same frame,
    // which the repeat filter would otherwise drop.
    sfx->m_forcePlay = true;
    sfx->m_volumeOffset = -0.25f;
    sfx->m_clips = {Request(a), Request(b)};
    AudioClip* previous = nullptr;
    for (int i = 0; i < 12; ++i) {
        sfx->Play();
        // No time passes in the loop, so every earlier source is still locked and play i lands on
        // pool entry i. Twelve plays stay below the pool's twenty.
        AudioSource* s = AudioManager::Instance()->m_aSourcePool[static_cast<size_t>(i)]->ASource;
        EXPECT_NE(s->clip(), previous);
        // The offset is added to the full volume: 1 - 0.25 = 0.75.
        EXPECT_FLOAT_EQ(s->volume(), 0.75f);
        previous = s->clip();
    }
}

TEST_F(AudioManagerTest, LoopedSFXRepeatsOnGameTimeUntilStopped) {
    Boot();
    auto config = std::make_unique<SFXConfig>();
    AudioClip* step = MakeClip("Step", 0.1f);
    config->Clips.emplace_back(step);
    LoopedSFX* looped = GameObject::Create("Walker")->AddComponent<LoopedSFX>();
    looped->m_sfx = config.get();
    looped->m_sfxInterval = 0.5f;
    // Counts the sources locked right now, not the plays so far. A finished 0.1 s step drops out,
    // which is why one is expected both before and after the repeat.
    auto plays = [&] {
        int n = 0;
        for (auto& p : AudioManager::Instance()->m_aSourcePool) n += p->InUse;
        return n;
    };
    looped->Play();
    // A second Play while the loop is running must not start a second sound or a second rhythm.
    looped->Play();
    EXPECT_EQ(plays(), 1);
    Player::RunFrames(31);
    EXPECT_EQ(plays(), 1);  // the first lock ended, the second play holds one
    looped->Stop();
    // Sixty frames are well past another interval, so a repeat that survived Stop would have had
    // time to sound, and the last lock has time to end.
    Player::RunFrames(60);
    EXPECT_EQ(plays(), 0);
    EXPECT_FALSE(looped->playing());
}

TEST_F(AudioManagerTest, GenericTableLoadsEveryRequestWithAClip) {
    auto* table = Resources::Load<GenericSFX>("Templates/Audio/GenericSFX");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->ButtonDown.Clip);
    EXPECT_TRUE(table->ItemQuantitySliderNudge.Clip);
    EXPECT_TRUE(table->LootBoxAmbience.Clip);
    ASSERT_EQ(table->CoinDrops.size(), 3u);
    for (auto& e : table->CoinDrops) EXPECT_TRUE(e.Clip);
    EXPECT_EQ(table->ItemMerge.size(), 2u);
    AudioClipDataList list;
    list.AudioClips = table->CoinDrops;
    EXPECT_TRUE(list.IsDataValid());
    EXPECT_NE(list.GetRandomClip(), nullptr);
    // One entry without a clip makes the whole list invalid. GetRandomClip then returns null
    // instead of choosing among the three good entries.
    list.AudioClips.push_back(AudioClipData{});
    EXPECT_FALSE(list.IsDataValid());
    EXPECT_EQ(list.GetRandomClip(), nullptr);
    EXPECT_EQ(AudioClipDataList{}.GetRandomClip(), nullptr);
}

TEST_F(AudioManagerTest, HapticsAskForPatternsOnlyWhenEnabledAndNeverFallBack) {
    Haptics* haptics = GameObject::Create("Haptics")->AddComponent<Haptics>();
    EXPECT_TRUE(haptics->m_hapticsEnabled);
    haptics->DoHaptic(platform::HapticType::Success);
    haptics->DoHaptic(platform::HapticType::LightImpact);
    EXPECT_EQ(platform::HapticsPackage::playedPatterns(),
              (std::vector<platform::HapticType>{platform::HapticType::Success, platform::HapticType::LightImpact}));
    platform::HapticsPackage::SetSupportsPatterns(false);
    // Without pattern support the request is discarded: no plain vibration replaces it and nothing
    // is added to the played patterns. Dummy, in contrast, does vibrate.
    haptics->DoHaptic(platform::HapticType::Failure);
    EXPECT_EQ(platform::HapticsPackage::vibrationCount(), 0);
    haptics->Dummy();
    EXPECT_EQ(platform::HapticsPackage::vibrationCount(), 1);
    platform::HapticsPackage::SetSupportsPatterns(true);

    // The setting is read when the component wakes.
    Save::Generic::Set("Haptics", false);
    // The living component still has the value it read at wake-up, so this pattern becomes the
    // third one played despite the saved false.
    haptics->DoHaptic(platform::HapticType::Failure);
    EXPECT_EQ(platform::HapticsPackage::playedPatterns().size(), 3u);
    // The old component is removed at once, and its replacement wakes with the saved value, so the
    // pattern count stays at three.
    World::DestroyImmediate(haptics->gameObject());
    Haptics* next = GameObject::Create("Haptics")->AddComponent<Haptics>();
    EXPECT_FALSE(next->m_hapticsEnabled);
    next->DoHaptic(platform::HapticType::Failure);
    EXPECT_EQ(platform::HapticsPackage::playedPatterns().size(), 3u);
}

}  // namespace
