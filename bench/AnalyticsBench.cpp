// One analytics event through the facade into a back end's batch; the send runs on the client's worker.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ads_analytics/AnalyticsEvent.h"
#include "ads_analytics/QANAnalyticsService.h"
#include "ads_analytics/QAnalytics.h"
#include "engine/Application.h"
#include "engine/LocalStore.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"

namespace {

void BM_AnalyticsEventToBatch(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "arvelle-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::ResetLocalStoresForTests();
    engine::Application::SetPersistentDataPath(dir);
    engine::Resources::SetRoot(ARVELLE_RESOURCES_DIR);
    QMX::QAnalytics::CollectSensitiveData(true);
    QMX::QAnalyticsQAN::Init();
    if (!QMX::QAnalyticsQAN::Service() || !QMX::QAnalyticsQAN::Service()->IsInitialized()) {
        state.SkipWithError("the qan back end did not start");
        return;
    }
    // The informational lines are still built and raised; only the console print is left out.
    engine::Debug::SetPrintEnabled(false);
    const std::vector<std::string> qan{"qan"};
    int i = 0;
    for (auto _ : state) {
        auto e = QMX::AnalyticsEvent::Create("ping");
        e->ST1("focus").Parameter("sessions", ++i).Parameter("online", true).Parameter("sku", "arvelle");
        QMX::QAnalytics::LogEvent(e, qan);
    }
    engine::Debug::SetPrintEnabled(true);
    engine::EngineReset::ResetAll();
    engine::ResetLocalStoresForTests();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_AnalyticsEventToBatch)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
