// One remote-config fetch over loopback, its activation, and the application of
// the values to every loaded configuration asset.
#include <benchmark/benchmark.h>
#include "engine/Http.h"
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/LocalStore.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "framework/FirebaseRemoteConfigsConfig.h"
#include "framework/FirebaseRemoteConfigsService.h"
#include "framework/QConfigs.h"
#include "framework/QRemoteConfigs.h"
#include "platform/remote_config/HostedApp.h"
#include "platform/remote_config/RemoteConfigClient.h"

namespace {

// Serves the published values of resources/Backend/RemoteConfig.json, a new version per request.
class PublishedValues {
public:
    PublishedValues() {
        // When the file can't be loaded, "{}" is parsed instead; indexing "values" then yields
        // null, the loop below runs zero times and an empty set is served.
        nlohmann::json file = nlohmann::json::parse(engine::Resources::LoadText("Backend/RemoteConfig").value_or("{}"));
        // Values are published as strings: a string is kept as it is, anything else is sent as its
        // JSON text, so 42 becomes "42".
        for (auto it = file["values"].begin(); it != file["values"].end(); ++it)
            values[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
        server.Get("/remote-config/values", [this](const httplib::Request&, httplib::Response& res) {
            // The handler runs on the server's threads, hence the atomic version. The values need
            // no lock because they are filled before the server starts and only read afterwards.
            res.set_content(nlohmann::json{{"version", ++version}, {"values", values}}.dump(), "application/json");
        });
        server.set_tcp_nodelay(true);
        // Binding comes before the thread starts, so the port is known once the constructor
        // returns. The constructor also waits until the server is running, so the first fetch
        // finds it listening.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PublishedValues() {
        // Stopping makes listen_after_bind return, which lets the join finish. The join must come
        // before the members are destroyed, since the thread uses the server and the handler reads
        // the version and values.
        server.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<int> version{0};
    nlohmann::json values = nlohmann::json::object();
};

// Waits for the background workers and then runs one frame, so callers can wait for a result by
// pumping frames without sleeping.
void Pump() {
    platform::HostedApp::JoinWorkers();
    platform::RemoteConfigClient::Instance().JoinWorker();
    engine::Player::Step();
}

void BM_RemoteConfigFetchAndApply(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "arvelle-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on pattern holds the real folder name.
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no data folder");
    engine::EngineReset::ResetAll();
    engine::Application::SetPersistentDataPath(pattern);
    engine::Debug::SetPrintEnabled(false);
    PublishedValues published;
    platform::RemoteConfigClient::Instance().SetServiceUrl(published.Url());
    // Set before Init, with no cache lifetime, so that the fetches in the loop aren't answered
    // from an earlier result.
    QMX::QConfigs::GetConfig<QMX::FirebaseRemoteConfigsConfig>()->cacheExpirationInSeconds = 0;
    if (!QMX::QRemoteConfigsFirebase::Init()) return state.SkipWithError("no remote-config settings");
    for (int i = 0; i < 10 && !QMX::QRemoteConfigs::IsInitialized(); ++i) Pump();
    int completed = 0;
    // Subscribed after the start-up frames, so completions during those frames aren't counted.
    QMX::QRemoteConfigs::OnFetchComplete.Subscribe([&] { ++completed; });
    auto* test = QMX::QConfigs::GetConfig<QMX::TestRemoteConfig>();
    for (auto _ : state) {
        // Read before Fetch, so a completion raised inside the call itself would still end the
        // wait.
        const int before = completed;
        QMX::QRemoteConfigs::Fetch();
        while (completed == before) Pump();
        QMX::QRemoteConfigs::ApplyAllConfigs();
        benchmark::DoNotOptimize(test->testInteger);
    }
    // Guards against timing a fetch that changes nothing: 42 has to have reached the loaded asset.
    if (test->testInteger != 42) state.SkipWithError("the published values were not applied");
    engine::EngineReset::ResetAll();
    // The stores are reset before their folder goes, and remove_all reports through ec so a failed
    // cleanup doesn't throw.
    engine::ResetLocalStoresForTests();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_RemoteConfigFetchAndApply)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
