/*
 * Checks how background music fades in, cross-fades and restarts on a single AudioSource. A
 * request fades the playing clip out, swaps the clip and fades the new one in, each taking the
 * full fade time, so a change of track lasts twice that long. The tests step simulated frames and
 * compare volumes part-way and just past the end of a fade. Fades follow scaled game time, and a
 * newer request replaces one still in progress.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Audio.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "foundation/MusicPlayer.h"
#include "support/EngineTest.h"
#include "ui/VideoRecordMode.h"

using namespace engine;

namespace {

class MusicPlayerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* g = GameObject::Create("MusicPlayer");
        source = g->AddComponent<AudioSource>();
        source->set_loop(true);
        source->set_playOnAwake(false);
        music = g->AddComponent<MusicPlayer>();
        for (auto* c : {&menu, &level}) {
            *c = std::make_unique<AudioClip>();
            (*c)->set_length(100.f);
        }
    }
    void TearDown() override {
        // Both are global switches that tests here change, so they are put back even when a test
        // stops early.
        VideoRecordMode::Enabled = false;
        Time::SetTimeScale(1.f);
        EngineTest::TearDown();
    }
    // Turns seconds into frames at 60 per second. Adding 0.5 rounds to the nearest frame, so 1.05
    // s gives 63 frames even if the product falls just short of 63.
    static void RunSeconds(double s) { Player::RunFrames(static_cast<int64_t>(s * 60.0 + 0.5)); }
    AudioSource* source = nullptr;
    MusicPlayer* music = nullptr;
    std::unique_ptr<AudioClip> menu, level;
};

TEST_F(MusicPlayerTest, FirstTrackFadesInAndLaterOnesCrossFadeOnGameTime) {
    music->PlayMusic(menu.get(), 0.8f, 2.f);
    EXPECT_EQ(source->clip(), menu.get());
    EXPECT_TRUE(source->isPlaying());
    RunSeconds(1.0);
    EXPECT_NEAR(source->volume(), 0.4f, 0.02f);
    // Slightly more than the second half, 2.05 s in total, so the fade has surely ended and the
    // exact target can be expected.
    RunSeconds(1.05);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);

    music->PlayMusic(level.get(), 0.5f, 2.f);
    // CurrentClip names the requested track at once, while the source keeps playing the old one
    // until its fade-out ends.
    EXPECT_EQ(music->CurrentClip(), level.get());
    RunSeconds(1.0);
    EXPECT_EQ(source->clip(), menu.get());
    EXPECT_NEAR(source->volume(), 0.4f, 0.02f);
    // The game pauses: so does the fade.
    Time::SetTimeScale(0.f);
    RunSeconds(3.0);
    EXPECT_NEAR(source->volume(), 0.4f, 0.02f);
    Time::SetTimeScale(1.f);
    RunSeconds(1.05);
    EXPECT_EQ(source->clip(), level.get());
    // The swap comes 2 s into the request and 2.05 s have run, so the new clip has had about 0.05
    // s of its 2 s rise to 0.5: roughly 0.0125.
    EXPECT_LT(source->volume(), 0.02f);
    RunSeconds(1.0);
    EXPECT_NEAR(source->volume(), 0.25f, 0.02f);
    RunSeconds(1.05);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
}

TEST_F(MusicPlayerTest, SameClipRestartsFromItsBeginningAfterTheFadeOut) {
    music->PlayMusic(menu.get(), 1.f, 0.5f);
    RunSeconds(5.0);
    const float before = source->time();
    EXPECT_GT(before, 4.f);
    music->PlayMusic(menu.get(), 1.f, 0.5f);
    RunSeconds(0.6);
    // The fade-out takes 0.5 s of the 0.6 s, leaving the restarted clip about 0.1 s in. Had it
    // played on, its time would be above 4 s.
    EXPECT_LT(source->time(), 0.2f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicPlayerTest, ANewRequestStopsTheRunningFadeSoTheLastClipIsTheOneHeard) {
    auto tutorial = std::make_unique<AudioClip>();
    tutorial->set_length(100.f);
    music->PlayMusic(menu.get(), 1.f, 1.f);
    RunSeconds(2.0);
    music->PlayMusic(level.get(), 1.f, 2.f);
    RunSeconds(0.5);
    music->PlayMusic(tutorial.get(), 0.6f, 0.5f);
    // Long enough for the new request's 0.5 s out and 0.5 s in.
    RunSeconds(1.2);
    EXPECT_EQ(source->clip(), tutorial.get());
    // The slower fade-out that was running would switch to the level clip by now.
    RunSeconds(3.0);
    EXPECT_EQ(source->clip(), tutorial.get());
    EXPECT_EQ(music->CurrentClip(), tutorial.get());
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
}

TEST_F(MusicPlayerTest, CaptureModeIgnoresRequestsAndMutingLeavesTheFadesRunning) {
    VideoRecordMode::Enabled = true;
    music->PlayMusic(menu.get(), 1.f, 1.f);
    EXPECT_EQ(music->CurrentClip(), nullptr);
    EXPECT_EQ(source->clip(), nullptr);
    VideoRecordMode::Enabled = false;

    music->SetMuted(true);
    music->PlayMusic(menu.get(), 1.f, 1.f);
    RunSeconds(1.1);
    EXPECT_TRUE(source->mute());
    // Muting is separate from the volume, which still climbs to its target, so unmuting would not
    // need a new fade.
    EXPECT_FLOAT_EQ(source->volume(), 1.f);
    music->Stop();
    EXPECT_FALSE(source->isPlaying());

    music->PlayMusic(nullptr, 1.f, 1.f);
    // A null clip is refused with one logged error, and the last requested track is still
    // remembered, even after Stop.
    EXPECT_EQ(music->CurrentClip(), menu.get());
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
