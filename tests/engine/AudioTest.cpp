/*
 * Checks AudioSource playback and volume without listening to any sound: the tests run frames and
 * read isPlaying, time and audibleVolume. The fixture makes a listener, a source and a 1 s clip
 * already assigned to that source. Play starts the clock, frames of 1/60 s advance it, and pitch,
 * looping, pausing and the time scale change how it runs. The volume test runs no frames and only
 * moves the source away from the listener.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Player.h"
#include "engine/Time.h"

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineReset::ResetAll();
        clip->set_name("Coin");
        clip->set_length(1.f);
        listener = GameObject::Create("Listener")->AddComponent<AudioListener>();
        source = GameObject::Create("Source")->AddComponent<AudioSource>();
        source->set_clip(clip.get());
    }
    void TearDown() override { EngineReset::ResetAll(); }
    // The source holds a raw pointer to this clip. As a member of the fixture it is still alive
    // when TearDown resets the engine.
    std::unique_ptr<AudioClip> clip = std::make_unique<AudioClip>();
    AudioListener* listener = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, StopsAtTheEndOfItsClipUnlessLooping) {
    source->Play();
    Player::RunFrames(30);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    // 61 frames are 1.017 s, just past the clip's end. Stopping also puts the time back to 0.
    Player::RunFrames(31);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.f);

    source->set_loop(true);
    source->Play();
    Player::RunFrames(90);
    EXPECT_TRUE(source->isPlaying());
    // A looping source wraps its time: 1.5 s into a 1 s clip reads 0.5, whereas a looping
    // animation state would read 1.5.
    EXPECT_NEAR(source->time(), 0.5f, 1e-3);
}

// Two sources play the same clip for 2 s of real time at time scale 0. The one on game time stays
// at 0 but still counts as playing, and the other one runs out.
TEST_F(AudioTest, GameTimeSourceHaltsAtTimeScaleZeroAndRealTimeSourceGoesOn) {
    auto* real = GameObject::Create("Real")->AddComponent<AudioSource>();
    real->set_clip(clip.get());
    source->set_useGameTime(true);
    source->Play();
    real->Play();
    Time::SetTimeScale(0.f);
    Player::RunFrames(120);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    EXPECT_FALSE(real->isPlaying());
    Time::SetTimeScale(1.f);
    // The halted source still has its whole second to play, so it needs 61 frames at normal scale
    // to finish.
    Player::RunFrames(61);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PitchOneShotsPauseAndDisabledSources) {
    source->set_pitch(2.f);
    source->Play();
    // At pitch 2 the clip needs 0.5 s, or 30 frames, so frame 31 is past the end.
    Player::RunFrames(31);
    EXPECT_FALSE(source->isPlaying());

    source->set_pitch(1.f);
    std::unique_ptr<AudioClip> shot = std::make_unique<AudioClip>();
    shot->set_length(0.25f);
    // A one-shot counts towards isPlaying but leaves the assigned clip alone. At 0.25 s it lasts
    // 15 frames.
    source->PlayOneShot(shot.get());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), clip.get());
    Player::RunFrames(16);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    Player::RunFrames(12);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // Two seconds of pause, twice the clip's length, must not move the time from 12/60 = 0.2.
    Player::RunFrames(120);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4);

    source->set_enabled(false);
    EXPECT_FALSE(source->isPlaying());
    // Play on a disabled source has no effect on isPlaying.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, LinearRolloffBetweenMinAndMaxDistance) {
    source->set_rolloffMode(AudioRolloffMode::Linear);
    source->set_minDistance(5.f);
    source->set_maxDistance(15.f);
    source->set_volume(0.8f);
    // Volume falls linearly from full at 5 to nothing at 15, so distance 10 gives (15 - 10) / 10 =
    // 0.5, and 0.8 * 0.5 = 0.4. The blend mixes this with the undamped sound: at 0.5 the factor is
    // halfway between 1 and 0.5, and 0.8 * 0.75 = 0.6.
    struct Case {
        float blend, distance, heard;
    };
    const Case cases[] = {
        {1.f, 2.f, 0.8f}, {1.f, 10.f, 0.4f}, {1.f, 15.f, 0.f}, {1.f, 40.f, 0.f},
        {0.f, 40.f, 0.8f},  // a 2D sound ignores distance
        {0.5f, 10.f, 0.6f},
    };
    for (const Case& c : cases) {
        source->set_spatialBlend(c.blend);
        source->transform()->set_position(listener->transform()->position() + Vector3(0, 0, c.distance));
        EXPECT_NEAR(source->audibleVolume(), c.heard, 1e-5) << c.blend << " at " << c.distance;
    }
    source->set_mute(true);
    EXPECT_FLOAT_EQ(source->audibleVolume(), 0.f);
    source->set_mute(false);
    // The listener volume is static and scales what the source gives: 0.8 * 0.5 = 0.4 with
    // distance switched off by blend 0.
    AudioListener::set_volume(0.5f);
    source->set_spatialBlend(0.f);
    EXPECT_FLOAT_EQ(source->audibleVolume(), 0.4f);
}

}  // namespace
