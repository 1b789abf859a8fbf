// The progress watchdog of the headless run: it stops a run that has stood
// still for its span, any sign of progress starts the span again, and a run
// whose boss room is empty is stopped with a report of where it stood.
#include <gtest/gtest.h>

#include "RunSetup.h"
#include "app/CampaignRun.h"
#include "app/RunWatchdog.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "support/ContentCopy.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

class Watchdog : public testsupport::EngineTest {};

TEST_F(Watchdog, StopsAfterItsSpanWithoutProgressAndProgressStartsItAgain) {
    arvelle::RunWatchdog watchdog(5.0);
    arvelle::RunSummary run;
    auto secondsUntilStop = [&] {
        const double start = engine::Time::unscaledTimeAsDouble();
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (!watchdog.Check(run)) return engine::Time::unscaledTimeAsDouble() - start;
            engine::Player::Step();
        }
        return -1.0;
    };
    EXPECT_NEAR(secondsUntilStop(), 5.0, 0.1);
    // Each kind of progress the run counts starts the span again.
    for (int* counter : {&run.roomsEntered, &run.arenasCleared, &run.levelUps}) {
        ++*counter;
        EXPECT_NEAR(secondsUntilStop(), 5.0, 0.1);
    }
    // A paused game still counts: the span is simulated real time.
    engine::Time::SetTimeScale(0.f);
    ++run.roomsEntered;
    EXPECT_NEAR(secondsUntilStop(), 5.0, 0.1);
    engine::Time::SetTimeScale(1.f);

    arvelle::RunWatchdog never(0.0);
    for (int frame = 0; frame < 60 * 20; ++frame) {
        ASSERT_TRUE(never.Check(run));
        engine::Player::Step();
    }
}

using SlowWatchdog = Watchdog;

TEST_F(SlowWatchdog, StopsARunWhoseBossRoomIsEmptyAndReportsWhereItStood) {
#ifndef NDEBUG
    GTEST_SKIP() << "a whole run is played in the release build";
#endif
    runtest::ResetRunState();
    testsupport::TempDataDir data;
    testsupport::ContentCopy content("watchdog");
    content.Write("Scenes/Forest_Boss_01.json", R"({"objects": []})");
    // The seed make run plays: the hero reaches the boss room.
    engine::RandomSeed::SetProgramSeed(3);
    engine::Player::Boot("Init");
    engine::Player::Step();
    const arvelle::RunSummary run =
        arvelle::PlayCampaignRun(1, 1, 60LL * 60 * 60 * 24, false, arvelle::RunWatchdog::kDefaultSpanSeconds);
    engine::Player::Quit();
    runtest::ResetRunState();
    ASSERT_EQ(run.result, arvelle::RunSummary::Result::Stalled) << arvelle::ResultName(run.result);
    EXPECT_LT(run.simulatedSeconds, 60.0 * 30) << "stopped long before the cap";
    for (const char* line : {"no progress for 180 s", "scene mode:", "hero:", "target:", "open popups:", "room:"})
        EXPECT_NE(run.stopReport.find(line), std::string::npos) << line << "\n" << run.stopReport;
}

}  // namespace
