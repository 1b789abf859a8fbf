// The whole game as on a phone, through the arvelle executable (release, frame-capped):
// a fresh data folder from the start-up to the menu after a level and on through its
// restart, a second start on the same folder, an outdated application, and services
// that are down at the start.
#include <gtest/gtest.h>

#include <string>

#include "integration/ArvelleProcess.h"
#include "support/ServicesFixture.h"
#include "support/TempDataDir.h"

namespace {

using arvelletest::Has;
using arvelletest::InOrder;
using arvelletest::RunArvelle;
using arvelletest::RunResult;

// Twenty minutes of game time: far more than the road needs.
const std::string kCap = " --frames 72000 --quiet";

class SlowGameRoad : public ::testing::TestWithParam<int> {};

TEST_P(SlowGameRoad, AFreshInstallGoesFromConsentThroughTheTutorialToTheMenuAndBackAfterALevel) {
    testsupport::TempDataDir data;
    const RunResult run =
        RunArvelle("--road --seed " + std::to_string(GetParam()) + " --data-dir " + data.dir().string() + kCap);
    ASSERT_TRUE(InOrder(run.output, {"consent dialog shown", "start-up 100%", "launching the tutorial",
                                     "scene Tutorial", "tutorial finished"}))
        << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(InOrder(run.output, {"tutorial finished", "scene MainMenu", "menu reached",
                                     "guidance FirstPlay points at Button_Play; following it", "play tapped",
                                     "scene Game", "playing ", "(energy spent: 1)", "back in the menu",
                                     "loot in the inventory", "completed locally and on the services"}))
        << run.output;
    // After the first win: the unlock popup, the next level left mid-way, and the game started again the
    // next day, whose third menu opening asks for a rating, offers the resume and the day's reward.
    EXPECT_TRUE(InOrder(run.output, {"completed locally and on the services", "world-unlocked popup dismissed",
                                     "playing Forest_Level2", "arena cleared",
                                     "the game is closed in the middle of Forest_Level2 (a resume record is kept)",
                                     "started again the next day", "launching the menu", "rate popup answered",
                                     "resume offer declined", "daily reward claimed: day 1",
                                     "back in the menu after the restart, the resume offer declined"}))
        << run.output;
    const size_t restart = run.output.find("started again the next day");
    ASSERT_NE(restart, std::string::npos) << run.output;
    EXPECT_FALSE(Has(run.output.substr(restart), "scene Game")) << "the declined run is not resumed\n" << run.output;
}

// Seeds whose hero wins the first level (with seed 1 the hero falls to the boss).
INSTANTIATE_TEST_SUITE_P(Seeds, SlowGameRoad, ::testing::Values(2, 3, 4));

TEST(SlowGameRoadAgain, ASecondStartOnTheSameDataSkipsTheConsentAndTheTutorialAndPlaysTheNextLevel) {
    testsupport::TempDataDir data;
    const std::string args = "--road --seed 2 --data-dir " + data.dir().string() + kCap;
    const RunResult first = RunArvelle(args);
    ASSERT_TRUE(Has(first.output, "tutorial finished")) << first.output;
    const RunResult second = RunArvelle(args);
    EXPECT_FALSE(Has(second.output, "consent dialog shown")) << second.output;
    EXPECT_FALSE(Has(second.output, "scene Tutorial")) << second.output;
    EXPECT_TRUE(Has(second.output, "launching the menu")) << second.output;
    ASSERT_EQ(first.status, 0) << first.output;
    // The next level, won or lost, and the menu again.
    EXPECT_TRUE(InOrder(second.output, {"menu reached", "playing Forest_Level2", "back in the menu"}))
        << second.output;
    EXPECT_TRUE(second.status == 0 || second.status == 1) << second.output;
}

TEST(GameRoadStart, AMinimumVersionAboveTheApplicationsShowsTheOutdatedPopupAndLoadsNoScene) {
    testsupport::TempDataDir data;
    testsupport::ServicesInstance services;
    services.server().store()->Exec("UPDATE title_data SET value = ? WHERE key = ?",
                                    {std::string("99.0"), std::string("MinimumAppVersionAndroid")});
    const RunResult run =
        RunArvelle("--road --platform android --services " + services.url() + " --data-dir " + data.dir().string() +
                   " --frames 3000 --quiet");
    EXPECT_EQ(run.status, 5) << run.output;
    EXPECT_TRUE(Has(run.output, "start-up 100%")) << run.output;
    EXPECT_TRUE(Has(run.output, "the application is outdated")) << run.output;
    EXPECT_FALSE(Has(run.output, "scene Tutorial")) << run.output;
}

TEST(GameRoadStart, ServicesDownAtTheStartShowTheConnectionPopupAndTheStartCompletesWhenTheyReturn) {
    testsupport::TempDataDir data;
    testsupport::ServicesInstance services;
    const std::string url = services.url();
    services.Stop();
    const RunResult run = RunArvelle("--road --realtime --frames 420 --quiet --services " + url + " --data-dir " +
                                         data.dir().string(),
                                     "start-up connection failed", [&] { services.Restart(); });
    EXPECT_TRUE(InOrder(run.output, {"start-up connection failed", "start-up 100%", "launching the tutorial"}))
        << run.output;
    EXPECT_TRUE(Has(run.output, "start-up back online")) << run.output;
}

}  // namespace
