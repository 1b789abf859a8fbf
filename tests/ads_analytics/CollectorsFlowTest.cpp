// A run with the services down keeps every event; after a restart each reaches its collector once, in order.
#include <httplib.h>

#include <chrono>
#include <thread>

#include "ads_analytics/AnalyticsFixture.h"
#include "ads_analytics/AppsFlyerAnalyticsService.h"
#include "ads_analytics/QANAnalyticsService.h"
#include "engine/Application.h"
#include "platform/analytics/CollectorClient.h"
#include "support/ServicesFixture.h"

namespace analyticstest {
namespace {

using platform::analytics::CollectorEndpoint;

// Runs the real back ends against a local services instance and reads the results straight from
// the server's store, so a test sees what arrived and not just what was sent.
class CollectorsFlowTest : public AnalyticsTest {
protected:
    void TearDown() override {
        // The base address is static, so it is replaced here to keep later tests off this
        // instance.
        CollectorEndpoint::SetBaseUrl("");
        AnalyticsTest::TearDown();
    }
    std::vector<services::Json> Rows(const std::string& collector) {
        // Sorting by id gives the order of arrival, which the order checks rely on.
        return services.server().store()->Query(
            "SELECT name, event_id, event FROM analytics_events WHERE collector = ? ORDER BY id", {collector});
    }
    // Drains the main-thread queue while waiting, as frames would.
    bool WaitForRows(const std::string& collector, size_t count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            engine::Application::DrainMainThreadQueue();
            // Returns as soon as enough rows exist, so extra rows do not fail here; callers
            // compare the exact content afterwards.
            if (Rows(collector).size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // A stop right after the start can be lost before the server accepts; wait for its first answer.
    void WaitServing() {
        // Any HTTP answer ends the wait, whatever its status. After 200 tries it returns without a
        // failure, and the test goes on.
        for (int i = 0; i < 200; ++i) {
            httplib::Client client("127.0.0.1", services.server().port());
            client.set_connection_timeout(std::chrono::milliseconds(200));
            if (client.Get("/time")) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    static void StartBackEnds() {
        QMX::QAnalyticsQAN::Init();
        QMX::QAnalyticsAppsFlyer::Init();
    }
    // Names one service, so each event is meant for a single collector.
    static void Log(const std::string& name, const char* service) {
        QAnalytics::LogEvent(AnalyticsEvent::Create(name), {service});
    }

    testsupport::ServicesInstance services;
};

// Follows events through both places that hold them: the facade's caches until consent and start,
// then each client's own queue. The services are down the whole time, so nothing can be delivered
// before the simulated restart.
TEST_F(CollectorsFlowTest, EventsSurviveTheServicesAndTheProcessStopping) {
    // Copied before the stop, because the same port is needed again for the restart.
    const std::string url = services.url();
    WaitServing();
    services.Stop();
    CollectorEndpoint::SetBaseUrl(url);

    // Before the back ends start and before consent: the facade's caches.
    QAnalytics::TryRegisterService(std::make_shared<RecordingService>("unused"));
    StartBackEnds();
    for (const char* n : {"c1", "c2", "c3"}) Log(n, "qan");
    Log("a1", "apps_flyer");
    QAnalytics::CollectSensitiveData(true);
    RunSeconds(2);  // the caches replay into the clients' queues
    for (const char* n : {"d1", "d2"}) Log(n, "qan");
    QAnalytics::LogMonetizationEvent(AnalyticsMonetizationEvent::Create("paid", 199), {"apps_flyer"});
    // Three replayed events and two logged live. The other client holds "a1" and the purchase.
    EXPECT_EQ(QMX::QAnalyticsQAN::Service()->Library()->client().Pending(), 5u);
    EXPECT_EQ(QMX::QAnalyticsAppsFlyer::Service()->Sdk()->client().Pending(), 2u);

    // The process stops with the services still down; the next one starts them again.
    engine::EngineReset::ResetAll();
    // The text after the last colon is the port, so the services come back where they were before.
    services.Start(std::stoi(url.substr(url.rfind(':') + 1)));
    CollectorEndpoint::SetBaseUrl(services.url());
    // No event is logged after the reset, so every row found below must come from the queues kept
    // on disk.
    StartBackEnds();

    ASSERT_TRUE(WaitForRows("qan", 5));
    ASSERT_TRUE(WaitForRows("attribution", 2));
    std::vector<std::string> names;
    for (const auto& r : Rows("qan")) names.push_back(r["name"].get<std::string>());
    // An exact comparison: a lost, repeated or reordered event would each change the list.
    EXPECT_EQ(names, (std::vector<std::string>{"c1", "c2", "c3", "d1", "d2"}));
    const auto af = Rows("attribution");
    EXPECT_EQ(af[0]["name"], "a1");
    // The purchase is stored under the SDK's own event name, not as "paid", and its 199 cents
    // become the text "1.99".
    EXPECT_EQ(af[1]["name"], "af_purchase");
    const auto paid = services::Json::parse(af[1]["event"].get<std::string>());
    EXPECT_EQ(paid["values"]["af_revenue"], "1.99");
    EXPECT_EQ(paid["values"]["af_currency"], "USD");

    // A refused batch is sent again, and kept once.
    services.server().InjectFault("/analytics/qan", services::Fault::Error, 1, 503);
    // The one injected 503 is still waiting, so the first batch with "e1" is refused and has to be
    // sent again.
    Log("e1", "qan");
    ASSERT_TRUE(WaitForRows("qan", 6));
    // Leaves time for an unwanted second copy to arrive, which the wait for at least six rows
    // would not notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Rows("qan").size(), 6u);
}

// A refusal for a bad key must leave the event in the queue and store nothing on the server, so it
// is not lost while the key is wrong.
TEST_F(CollectorsFlowTest, TheCollectorsRefuseAWrongKey) {
    CollectorEndpoint::SetBaseUrl(services.url());
    platform::analytics::CollectorClient::Options o;
    o.collector = "attribution";
    o.key = "wrong";
    o.queuePath = data.file("wrong-key.db");
    // Declared outside the client's block: the handler writes to it by reference, so it has to
    // outlive the client. Zero means that no result has come in yet.
    int status = 0;
    {
        platform::analytics::CollectorClient client(o);
        client.SetResultHandler([&](const platform::analytics::CollectorClient::BatchResult& r) { status = r.status; });
        client.Enqueue({{"event_name", "x"}});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Stops at the first reported status or after five seconds; in the second case the status
        // stays 0 and the check for 401 fails.
        while (status == 0 && std::chrono::steady_clock::now() < end) {
            engine::Application::DrainMainThreadQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(client.Pending(), 1u) << "kept for a later send";
    }
    EXPECT_EQ(status, 401);
    EXPECT_TRUE(Rows("attribution").empty());
}

}  // namespace
}  // namespace analyticstest
