// The web request and the backend client against a real local services process.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Player.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/WebRequest.h"
#include "support/EngineTest.h"
#include "support/ServicesFixture.h"

namespace {
using platform::WebRequest;
using platform::WebResponse;
using platform::backend::BackendClient;
using platform::backend::BackendError;
using services::Fault;

// Runs the backend client and the web request beneath it against a services instance that each
// test owns. Most tests go through CallAndWait, which sends a call, pumps frames until a handler
// has run and hands back what it saw. Routes that need a player require Login first, because it
// stores the session ticket for later calls. Failures are produced by injecting faults into the
// server, by stopping it or by clearing the address.
class BackendClientTest : public testsupport::EngineTest {
protected:
    // The services member is constructed before SetUp runs, so its address is already known. It is
    // set after the engine's own set-up.
    void SetUp() override {
        EngineTest::SetUp();
        BackendClient::SetServiceUrl(services.url());
    }
    // Calls the route and pumps frames until its handler ran; counts both handlers.
    struct Outcome {
        int successes = 0, failures = 0;
        engine::Json answer;
        BackendError error;
        // Starts true and is and-ed by each handler, so a single call from another thread leaves
        // it false for good.
        bool onMainThread = true;
    };
    // Both handlers share ownership of the outcome, so one that runs after the wait has given up
    // still writes to live memory.
    Outcome CallAndWait(const std::string& route, engine::Json body = engine::Json::object()) {
        auto out = std::make_shared<Outcome>();
        const auto main = std::this_thread::get_id();
        BackendClient::Call(
            route, std::move(body),
            [out, main](const engine::Json& a) {
                ++out->successes;
                out->answer = a;
                out->onMainThread &= std::this_thread::get_id() == main;
            },
            [out, main](const BackendError& e) {
                ++out->failures;
                out->error = e;
                out->onMainThread &= std::this_thread::get_id() == main;
            });
        // Checked before a frame is pumped: a handler must not run within Call itself.
        EXPECT_EQ(out->successes + out->failures, 0) << "a handler ran inside the caller";
        EXPECT_TRUE(testsupport::PumpUntil([&] { return out->successes + out->failures > 0; }));
        // Two more frames give a wrongly repeated handler the chance to show up in the counts.
        testsupport::PumpFrames(2);
        return *out;
    }
    // The ticket belongs to the client from here on, so later calls need not pass it.
    void Login() {
        Outcome o = CallAndWait("/login", {{"customId", "client-test"}, {"createAccount", true}});
        ASSERT_EQ(o.successes, 1);
        BackendClient::SetSessionTicket(o.answer["sessionTicket"].get<std::string>());
    }
    testsupport::ServicesInstance services;
};

TEST_F(BackendClientTest, OneHandlerRunsOnTheMainThreadOnALaterFrame) {
    Login();
    Outcome ok = CallAndWait("/title-data");
    EXPECT_EQ(ok.successes, 1);
    EXPECT_EQ(ok.failures, 0);
    EXPECT_TRUE(ok.onMainThread);
    EXPECT_TRUE(ok.answer["data"].contains("LogDebugPlayStreamEvents"));
}

TEST_F(BackendClientTest, FailuresCarryStatusCodeAndMessage) {
    Outcome noTicket = CallAndWait("/news");
    EXPECT_EQ(noTicket.successes, 0);
    EXPECT_EQ(noTicket.failures, 1);
    EXPECT_EQ(noTicket.error.httpStatus, 401);
    EXPECT_EQ(noTicket.error.error, "NotAuthenticated");
    EXPECT_NE(noTicket.error.GenerateErrorReport().find("/news"), std::string::npos);

    Login();
    // One fault only, so it is used up by the next call to this route.
    services.server().InjectFault("/news", Fault::Error, 1, 503);
    Outcome unavailable = CallAndWait("/news");
    EXPECT_EQ(unavailable.error.httpStatus, 503);
    // A 503 counts as a transport failure although an HTTP status did arrive.
    EXPECT_TRUE(unavailable.error.transportFailure());

    services.server().InjectFault("/news", Fault::Refuse, 1);
    Outcome refused = CallAndWait("/news");
    EXPECT_EQ(refused.failures, 1);
    // Status 0 means that no HTTP answer came at all.
    EXPECT_EQ(refused.error.httpStatus, 0);
    EXPECT_EQ(refused.error.error, "ConnectionError");
    // The fault is spent, and the same ticket works again.
    EXPECT_EQ(CallAndWait("/news").successes, 1);
}

TEST_F(BackendClientTest, TimeOutsAreWallClockSeconds) {
    Login();
    // Set after the login, so that only the delayed call is held to 0.3 s.
    BackendClient::SetTimeoutSeconds(0.3);
    services.server().InjectFault("/statistics", Fault::Delay, 1, 0, 20);
    const auto start = std::chrono::steady_clock::now();
    Outcome late = CallAndWait("/statistics");
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(late.failures, 1);
    EXPECT_EQ(late.error.httpStatus, 0);
    // The answer is held back for 20 s, so ending within 3 s shows that the time-out ended the
    // call, with room for a slow machine.
    EXPECT_LT(waited, 3.0);
}

TEST_F(BackendClientTest, AStoppedServiceOrNoAddressFailsWithoutAnAnswer) {
    // The client still holds the address, but nothing answers there now.
    services.Stop();
    Outcome refused = CallAndWait("/login", {{"customId", "x"}, {"createAccount", true}});
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error.httpStatus, 0);
    BackendClient::SetServiceUrl("");
    EXPECT_EQ(CallAndWait("/login", {{"customId", "x"}}).failures, 1);
}

TEST_F(BackendClientTest, AnswersOfRequestsSentBeforeAResetAreDropped) {
    int handled = 0;
    platform::WebRequestOptions request;
    request.url = services.url() + "/time";
    WebRequest::Send(request, [&](const WebResponse&) { ++handled; });
    // The request finishes here without a frame being pumped, so its handler has not run when the
    // reset comes.
    ASSERT_TRUE(WebRequest::WaitIdle(5));
    engine::EngineReset::ResetAll();
    testsupport::PumpFrames(3);
    EXPECT_EQ(handled, 0);
    // The same request again shows that sending still works after the reset. It carries no token,
    // hence the 401.
    WebRequest::Send(request, [&](const WebResponse& r) {
        ++handled;
        EXPECT_EQ(r.status, 401);
    });
    EXPECT_TRUE(testsupport::PumpUntil([&] { return handled == 1; }));
}

TEST_F(BackendClientTest, ManyRequestsFromTheMainThreadEachAnswerOnce) {
    Login();
    int answered = 0;
    // All forty are sent before a frame is pumped, so they are under way together.
    for (int i = 0; i < 40; ++i)
        BackendClient::Call(
            "/events", {{"eventName", "e" + std::to_string(i)}, {"body", engine::Json::object()}},
            [&](const engine::Json&) { ++answered; }, [&](const BackendError&) { ADD_FAILURE(); });
    EXPECT_TRUE(testsupport::PumpUntil([&] { return answered == 40; }));
    // Forty rows mean that no event was lost or stored twice.
    EXPECT_EQ(services.server().store()->Query("SELECT id FROM events").size(), 40u);
}

}  // namespace
