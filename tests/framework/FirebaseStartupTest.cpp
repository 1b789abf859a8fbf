// The hosted app start-up: one dependency check on a worker, events on the main thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Player.h"
#include "framework/FirebaseUtils.h"
#include "framework/IOSReviewRequest.h"
#include "framework/QInitFirebase.h"
#include "platform/native/StoreReview.h"
#include "platform/remote_config/HostedApp.h"
#include "support/EngineTest.h"

namespace {

using platform::DependencyStatus;
using platform::HostedApp;
using QMX::QInitFirebase;

// Fixture for the start-up tests; its Settle call carries a pending check through both halves,
// worker and main thread, so assertions made before it see the state in between.
class FirebaseStartupTest : public testsupport::EngineTest {
protected:
    // The check's answer reaches the main thread on the next frame.
    static void Settle() {
        // The worker has to be joined before the frame runs. Stepping first could pass while the
        // check is still under way, and its answer would then miss that frame.
        HostedApp::JoinWorkers();
        engine::Player::Step();
    }
};

TEST_F(FirebaseStartupTest, TwoInitsStartOneCheckAndEverySubscriberHearsOnce) {
    int first = 0, second = 0, failures = 0;
    QInitFirebase::SubscribeInitializationSuccess([&] { ++first; });
    QInitFirebase::SubscribeInitializationSuccess([&] { ++second; });
    QInitFirebase::SubscribeInitializationFailure([&] { ++failures; });
    QInitFirebase::Init();
    // This call comes while the first check is still pending, so it shares that check instead of
    // starting another.
    QInitFirebase::Init();
    EXPECT_EQ(HostedApp::checksStarted(), 1);
    EXPECT_FALSE(QInitFirebase::IsInitialized());  // never inside the caller's stack
    Settle();
    EXPECT_TRUE(QInitFirebase::IsInitialized());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(failures, 0);
    // Once initialised, a further Init starts no check, so the count stays at 1 after three calls.
    QInitFirebase::Init();
    EXPECT_EQ(HostedApp::checksStarted(), 1);

    int called = 0;  // after success the callback runs at once
    QInitFirebase::Init([&] { ++called; });
    EXPECT_EQ(called, 1);
}

TEST_F(FirebaseStartupTest, AFailedCheckLogsAndALaterInitChecksAgain) {
    HostedApp::SetDependencyStatus(DependencyStatus::UnavailableUpdaterequired);
    int called = 0;
    // The handler learns that the check has ended, not that it succeeded, so it runs once even for
    // an unavailable status.
    QInitFirebase::Init([&] { ++called; });
    Settle();
    EXPECT_FALSE(QInitFirebase::IsInitialized());
    EXPECT_EQ(called, 1);
    // Both lines come from the one failed check, the unresolved status first and the general
    // failure after it.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "[FirebaseInitializer] Could not resolve all Firebase dependencies: UnavailableUpdaterequired. "
                          "Firebase SDK not safe for usage.",
                          "[FirebaseInitializer] Unable to initialize Firebase"}));

    HostedApp::SetDependencyStatus(DependencyStatus::Available);
    QInitFirebase::Init();
    // The failed check and the one just started make 2.
    EXPECT_EQ(HostedApp::checksStarted(), 2);
    Settle();
    EXPECT_TRUE(QInitFirebase::IsInitialized());
    EXPECT_EQ(called, 1);  // the one-shot handler left both events
}

TEST_F(FirebaseStartupTest, AThrowingStartIsLoggedAndTheCallbackStillRuns) {
    HostedApp::SetStartFailure(true);
    int called = 0;
    QInitFirebase::Init([&] { ++called; });
    // No Settle is needed: when the start throws, the callback has already run by the time Init
    // returns.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(errors, std::vector<std::string>{"[QInitFirebase] dependency check could not start"});
    HostedApp::SetStartFailure(false);
    QInitFirebase::Init();  // not left marked as checking
    // The throwing start was not counted, so this retry brings the count to 1, not 2.
    EXPECT_EQ(HostedApp::checksStarted(), 1);
}

TEST(FirebaseUtilsTest, FullErrorMessageListsInnerErrorsAndTheirCauses) {
    // Two inner errors, the second with a cause of its own. Each inner error takes a new line,
    // while a cause stays on its error's line after "Exc:".
    platform::PlatformError error{"Fetch failed", {{"Network unreachable", {}}, {"Server error", {{"HTTP 503", {}}}}}};
    EXPECT_EQ(QMX::FirebaseUtils::GetFullErrorMessage(error),
              "Fetch failed\nNetwork unreachable\nServer error Exc: HTTP 503");
}

TEST_F(FirebaseStartupTest, ReviewPromptOnlyOnIOS) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    QMX::IOSReviewRequest::RequestReview();
    EXPECT_EQ(platform::StoreReview::requestCount(), 0);
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    QMX::IOSReviewRequest::RequestReview();
    EXPECT_EQ(platform::StoreReview::requestCount(), 1);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
}

}  // namespace
