// The trusted-time client against the local services' "/time", on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/Player.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "framework/PauseManager.h"
#include "framework/QConfigs.h"
#include "framework/QTimeServer.h"
#include "framework/TimeServerManager.h"
#include "platform/backend/BackendClient.h"
#include "support/EngineTest.h"
#include "support/ServicesFixture.h"
#include "support/TempDataDir.h"

namespace {
using QMX::QTimeServer;
using QMX::TimeServerManager;
using services::Fault;
using testsupport::PumpFrames;
using testsupport::PumpUntil;

// The device's own time in whole seconds, to which the client's difference to the server is added.
int64_t DeviceSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Runs the client against local services of its own, with a data directory for the stored
// difference. Answers and retries arrive while frames are pumped, so tests pump until a condition
// holds instead of sleeping.
class TimeServerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::backend::BackendClient::SetServiceUrl(services.url());
        // The config is handed over by pointer, so a test can change a threshold or timeout in
        // place, even after the client has started.
        QMX::QConfigs::AddConfig(&config);
    }
    TimeServerManager& Start() {
        // The first focus gain is relayed as a change, and a focus change makes the time insecure.
        // Using it up before Init() keeps it from disturbing the client's first request.
        QMX::PauseManager::Instance()->OnApplicationFocus(true);  // the application starts focused
        QTimeServer::Init();
        return *QTimeServer::timeServer();
    }
    // Real-time stamps of the calls the services received on "/time", while pumping.
    std::vector<double> CallTimes(int calls, double wallSeconds = 20) {
        std::vector<double> at;
        int seen = services.server().Calls("/time");
        PumpUntil(
            [&] {
                const int now = services.server().Calls("/time");
                // Calls that arrive between two checks get the same stamp.
                for (; seen < now; ++seen) at.push_back(engine::Time::realtimeSinceStartupAsDouble());
                return static_cast<int>(at.size()) >= calls;
            },
            wallSeconds);
        return at;
    }

    testsupport::TempDataDir data;
    testsupport::ServicesInstance services;
    QMX::TimeServerConfig config;
};

TEST_F(TimeServerTest, AnAnswerAheadOfTheDeviceIsKeptAsTheDifference) {
    services.server().AdvanceClock(100);
    TimeServerManager& client = Start();
    // Init() doesn't wait for the server: the time becomes secure with the first answer, which
    // needs frames to arrive.
    EXPECT_FALSE(client.IsTimeSecure());
    ASSERT_TRUE(PumpUntil([&] { return client.IsTimeSecure(); }));
    // Both sides count whole seconds and may tick between two readings, hence the tolerance of
    // one.
    EXPECT_NEAR(client.ServerTimeDiff(), 100, 1);
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat(TimeServerManager::SERVER_DIFF_KEY), 100.f, 1.f);
    EXPECT_NEAR(QTimeServer::GetTime(), DeviceSeconds() + 100, 2);
    bool secure = false;
    QTimeServer::GetSecureTime(secure);
    EXPECT_TRUE(secure);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.RetryConnectionTimes(), 0);
}

TEST_F(TimeServerTest, TheStoredDifferenceCorrectsTimeBeforeTheFirstAnswer) {
    engine::PlayerPrefs::SetFloat(TimeServerManager::SERVER_DIFF_KEY, 3600.9f);
    // A count of -1 keeps the fault on for all calls, so the difference can come from the stored
    // value alone.
    services.server().InjectFault("/time", Fault::Refuse, -1);
    TimeServerManager& client = Start();
    // The stored float is cut to whole seconds and not rounded: 3600.9 becomes 3600.
    EXPECT_EQ(client.ServerTimeDiff(), 3600);
    EXPECT_NEAR(QTimeServer::GetTime(), DeviceSeconds() + 3600, 2);
    PumpFrames(5);
    EXPECT_FALSE(client.IsTimeSecure());
}

TEST_F(TimeServerTest, AJumpOfTheDifferenceBeyondTheThresholdIsReported) {
    config.detectDifferenceMinSeconds = 60;
    std::vector<int64_t> reported;
    QTimeServer::OnServerTimeCheatDetected.Subscribe([&](int64_t d) { reported.push_back(d); });
    TimeServerManager& client = Start();
    // Moves the server's clock and waits for one more answer. A failing ASSERT in here ends the
    // lambda, not the test.
    auto answer = [&](int64_t advance) {
        services.server().AdvanceClock(advance);
        const int before = services.server().Calls("/time");
        client.RequestServerTime();
        // Both conditions are needed: the count shows that the server was asked again, and the
        // pending flag that the client has dealt with the result.
        ASSERT_TRUE(PumpUntil([&] { return services.server().Calls("/time") > before && !client.RequestPending(); }));
    };
    ASSERT_TRUE(PumpUntil([&] { return client.IsTimeSecure(); }));  // difference 0
    answer(100);                                                     // 100: reported
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NEAR(reported[0], 100, 1);
    // The clock moves add up: 100 - 200 = -100. The sizes are compared, and they differ by 0,
    // below the threshold of 60.
    answer(-200);  // -100: same size, nothing
    EXPECT_EQ(reported.size(), 1u);
    // After a focus loss the next answer is not compared.
    engine::Player::SetApplicationFocus(false);
    PumpFrames(2);
    EXPECT_FALSE(client.IsTimeSecure());
    services.server().AdvanceClock(500);
    engine::Player::SetApplicationFocus(true);
    ASSERT_TRUE(PumpUntil([&] { return client.IsTimeSecure(); }));
    // -100 + 500 = 400, a jump in size of 300. It would be over the threshold, but the focus loss
    // took away the value to compare with, so the count of reports stays at one.
    EXPECT_NEAR(client.ServerTimeDiff(), 400, 1);
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(TimeServerTest, FailuresRetryOnTheLadderInRealTimeWhileTheGameIsPaused) {
    services.server().InjectFault("/time", Fault::Refuse, -1);
    // Game time stands still at scale 0, so a retry delay counted in game time would never run
    // out.
    engine::Time::SetTimeScale(0);
    Start();
    const std::vector<double> at = CallTimes(17);
    // Seventeen calls give sixteen gaps: nine of 2 s, five of 5 s and two of 15 s, 73 s in all on
    // the engine's clock.
    ASSERT_EQ(at.size(), 17u);
    for (size_t i = 1; i < at.size(); ++i) {
        // Attempt i failed; the wait before attempt i + 1 follows how many were made.
        const double expected = i <= 9 ? 2 : i <= 14 ? 5 : 15;
        EXPECT_NEAR(at[i] - at[i - 1], expected, 0.1) << "after attempt " << i;
    }
    EXPECT_FALSE(QTimeServer::timeServer()->IsConnected());
}

TEST_F(TimeServerTest, AnHttpErrorMeansConnectedAndStillRetries) {
    // One answer with status 500. It proves that the server can be reached, so the status turns
    // true, but it carries no time, so a second call has to make the time secure.
    services.server().InjectFault("/time", Fault::Error, 1, 500);
    std::vector<bool> changes;
    QTimeServer::OnInternetConnectionStatusChange.Subscribe([&](bool v) { changes.push_back(v); });
    TimeServerManager& client = Start();
    ASSERT_TRUE(PumpUntil([&] { return client.IsTimeSecure(); }));
    EXPECT_EQ(services.server().Calls("/time"), 2);
    EXPECT_EQ(changes, std::vector<bool>{true});
}

TEST_F(TimeServerTest, FocusLostDuringARequestDiscardsItsAnswerAndAsksAgain) {
    std::vector<bool> secure;
    QTimeServer::OnServerTimeSecure.Subscribe([&](bool v) { secure.push_back(v); });
    TimeServerManager& client = Start();
    engine::Player::SetApplicationFocus(false);
    ASSERT_TRUE(PumpUntil([&] { return services.server().Calls("/time") == 2 && client.IsTimeSecure(); }, 2));
    // Two calls but one event: the answer that was on its way when the focus was lost doesn't
    // count as secure time.
    EXPECT_EQ(secure, std::vector<bool>{true});
    // Any focus change makes the time insecure until the next answer.
    engine::Player::SetApplicationFocus(true);
    EXPECT_FALSE(client.IsTimeSecure());
    ASSERT_TRUE(PumpUntil([&] { return client.IsTimeSecure(); }));
    EXPECT_EQ(services.server().Calls("/time"), 3);
}

TEST_F(TimeServerTest, AConnectivityQuestionStartsARequestOrWaitsItsWindow) {
    TimeServerManager& client = Start();
    ASSERT_TRUE(PumpUntil([&] { return client.IsTimeSecure(); }));
    std::vector<bool> answers;
    QTimeServer::CheckInternetConnection([&](bool v) { answers.push_back(v); });
    // With nothing running, the question starts a request, and the answer to that request also
    // answers the question. This is the second call.
    EXPECT_TRUE(client.RequestPending());
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(services.server().Calls("/time"), 2);

    // A request that hangs: the window answers false after 2 s of game time.
    config.connectionTimeoutInSeconds = 30;
    // The delay and the timeout are both 30 s, far beyond the window, so the request itself can't
    // be what answers false.
    services.server().InjectFault("/time", Fault::Delay, 1, 0, 30);
    client.RequestServerTime();
    answers.clear();
    const double asked = engine::Time::timeAsDouble();
    // A request is already running, so the question starts no second one and waits for it within
    // the window.
    QTimeServer::CheckInternetConnection([&](bool v) { answers.push_back(v); });
    EXPECT_TRUE(client.AnswerWindowOpen());
    while (answers.empty() && engine::Time::timeAsDouble() - asked < 3) engine::Player::Step();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_NEAR(engine::Time::timeAsDouble() - asked, 2.0, 0.05);
    // The delayed call is still open, so the server is stopped here instead of being left to
    // tear-down.
    services.server().Stop();
}

TEST_F(TimeServerTest, AnAnswerClosesTheOpenWindowSoAnOnlineDeviceStaysOnline) {
    services.server().InjectFault("/time", Fault::Refuse, 1);
    std::vector<bool> changes;
    QTimeServer::OnInternetConnectionStatusChange.Subscribe([&](bool v) { changes.push_back(v); });
    TimeServerManager& client = Start();
    // The pending flag also covers the wait before a retry. The question below therefore opens a
    // window instead of starting a call.
    ASSERT_TRUE(PumpUntil([&] { return services.server().Calls("/time") == 1 && client.RequestPending(); }));
    PumpFrames(30);  // half of the 2 s retry delay
    std::vector<bool> answers;
    QTimeServer::CheckInternetConnection([&](bool v) { answers.push_back(v); });
    EXPECT_TRUE(client.AnswerWindowOpen());
    PumpFrames(60 * 4);
    // The retry succeeds while the window is open, answers true and closes it. Left open, the
    // window would run out later and report an online device as offline.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(client.IsConnected());
    EXPECT_FALSE(client.AnswerWindowOpen());
    EXPECT_EQ(changes, std::vector<bool>{true});
}

TEST_F(TimeServerTest, WithoutAClientEveryOperationLogsAndAnswersNeutral) {
    // The variables start with the opposite of the expected answers, so a call that leaves them
    // untouched fails the test.
    bool secure = true, answered = false, answer = true;
    EXPECT_EQ(QTimeServer::GetTime(), 0);
    EXPECT_EQ(QTimeServer::GetSecureTime(secure), 0);
    EXPECT_FALSE(secure);
    // No frame runs here, so the callback has to be called before CheckInternetConnection()
    // returns.
    QTimeServer::CheckInternetConnection([&](bool v) {
        answered = true;
        answer = v;
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(answer);
    EXPECT_FALSE(QTimeServer::CachedInternetConnectionStatus());
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("Time Server is not initialized"), std::string::npos);

    TimeServerManager& first = Start();
    // A second Init() logs an error and keeps the client that is already there, so references to
    // it stay valid.
    QTimeServer::Init();
    EXPECT_EQ(QTimeServer::timeServer(), &first);
    EXPECT_NE(errors.back().find("Time Server is already initialized"), std::string::npos);
}

TEST_F(TimeServerTest, TheBackgroundRecheckFollowsTheNetworkKind) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    TimeServerManager& client = Start();
    ASSERT_TRUE(PumpUntil([&] { return client.IsTimeSecure(); }));
    // The gap between two calls is what is measured, since the wait before the first depends on
    // when counting began.
    const std::vector<double> carrier = CallTimes(2, 30);
    ASSERT_EQ(carrier.size(), 2u);
    EXPECT_NEAR(carrier[1] - carrier[0], 60, 0.1);
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The first of these calls may still follow the delay chosen for the carrier network. The gap
    // after it shows the new one, 300 s instead of 60, without a restart of the client.
    const std::vector<double> wifi = CallTimes(2, 30);
    ASSERT_EQ(wifi.size(), 2u);
    EXPECT_NEAR(wifi[1] - wifi[0], 300, 0.1);
}

}  // namespace
