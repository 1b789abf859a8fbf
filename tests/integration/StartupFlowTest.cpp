// The arvelle process starting up against its services: embedded on a fresh
// data folder, and a standalone one that is down at first.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <functional>
#include <string>

#include "integration/ArvelleProcess.h"
#include "platform/backend/DeviceIdentity.h"
#include "support/ServicesFixture.h"
#include "support/TempDataDir.h"

namespace {

using arvelletest::Has;
using arvelletest::RunArvelle;
using arvelletest::RunResult;

TEST(StartupFlow, AFreshDataFolderLogsInToTheEmbeddedServicesAndReachesTheTop) {
    testsupport::TempDataDir data;
    const std::string dir = data.dir().string();
    RunResult first = RunArvelle("--scene Init --frames 600 --quiet --data-dir " + dir);
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(Has(first.output, "arvelle: start-up 10%")) << first.output;
    EXPECT_TRUE(Has(first.output, "arvelle: start-up 100%")) << first.output;
    EXPECT_FALSE(Has(first.output, "connection failed")) << first.output;
    EXPECT_TRUE(std::filesystem::exists(data.dir() / "services" / "services.db"));
    const std::string device = platform::DeviceIdentity::LoadOrCreate(dir);
    EXPECT_EQ(device.size(), 32u);

    // The same folder is the same device, and its services keep their players.
    RunResult second = RunArvelle("--scene Init --frames 600 --quiet --data-dir " + dir);
    EXPECT_TRUE(Has(second.output, "arvelle: start-up 100%")) << second.output;
    EXPECT_EQ(platform::DeviceIdentity::LoadOrCreate(dir), device);
    testsupport::TempDataDir other;
    EXPECT_NE(platform::DeviceIdentity::LoadOrCreate(other.dir().string()), device);
}

TEST(StartupFlow, WithTheServicesDownTheConnectionPopupShowsAndStartupRecoversWhenTheyReturn) {
    testsupport::TempDataDir data;
    testsupport::ServicesInstance services;
    const std::string url = services.url();
    services.Stop();
    RunResult run = RunArvelle("--scene Init --frames 360 --realtime --quiet --services " + url + " --data-dir " +
                                   data.dir().string(),
                                     "start-up connection failed", [&] { services.Restart(); });
    EXPECT_EQ(run.status, 0) << run.output;
    const auto failed = run.output.find("arvelle: start-up connection failed");
    const auto done = run.output.find("arvelle: start-up 100%");
    ASSERT_NE(failed, std::string::npos) << run.output;
    ASSERT_NE(done, std::string::npos) << run.output;
    EXPECT_LT(failed, done);
    EXPECT_TRUE(Has(run.output, "arvelle: start-up back online")) << run.output;
}

}  // namespace

namespace {

// --debug on a room scene plays it as a run through the debug starter; without it the room just runs.
TEST(StartupFlow, ADebugRunOnARoomSceneStartsTheGameSceneFromIt) {
    testsupport::TempDataDir data;
    const std::string args = "--scene Forest_Battle_01 --frames 600 --quiet --data-dir " + data.dir().string();
    RunResult debug = RunArvelle(args + " --debug");
    EXPECT_EQ(debug.status, 0) << debug.output;
    EXPECT_TRUE(Has(debug.output, "active scene Game\n")) << debug.output;
    RunResult plain = RunArvelle(args);
    EXPECT_TRUE(Has(plain.output, "active scene Forest_Battle_01\n")) << plain.output;
}

}  // namespace
