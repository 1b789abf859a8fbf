// A whole scripted run of world 1 level 1, from the start-up scene to the level end, as fast as it goes;
// it reports the longest frame too (wall time from one frame's input phase to the next one's).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/CampaignRun.h"
#include "economy/Loot.h"
#include "economy/PermaLevels.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "engine/Application.h"
#include "engine/LocalStore.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "foundation/SaveRecords.h"

namespace {

void ResetProcessState() {
    engine::EngineReset::ResetAll();
    Save::Records::ResetOwners();
    Loot::ResetForTests();
}

void BM_WholeRun(benchmark::State& state) {
    engine::Debug::SetPrintLevel(engine::LogType::Error);
    std::string dir = (std::filesystem::temp_directory_path() / "arvelle-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    double simulated = 0.0, wall = 0.0, longest = 0.0;
    int64_t frames = 0;
    using Clock = std::chrono::steady_clock;
    Clock::time_point frameStart{};
    bool timing = false;
    for (auto _ : state) {
        ResetProcessState();
        engine::ResetLocalStoresForTests();
        engine::Application::SetPersistentDataPath(dir);
        engine::RandomSeed::SetProgramSeed(1);
        const auto start = std::chrono::steady_clock::now();
        engine::Player::Boot("Init");
        engine::Player::Step();
        timing = false;
        const engine::EventToken token = engine::Player::inputPhase().Subscribe([&] {
            const Clock::time_point now = Clock::now();
            if (timing) longest = std::max(longest, std::chrono::duration<double>(now - frameStart).count());
            frameStart = now;
            timing = true;
        });
        const arvelle::RunSummary run = arvelle::PlayCampaignRun(1, 1, 60 * 60 * 10, false);
        engine::Player::inputPhase().Unsubscribe(token);
        engine::Player::Quit();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (run.result != arvelle::RunSummary::Result::Completed &&
            run.result != arvelle::RunSummary::Result::GameOver) {
            state.SkipWithError("the run did not end");
            break;
        }
        simulated += run.simulatedSeconds;
        frames += run.frames;
    }
    ResetProcessState();
    std::filesystem::remove_all(dir);
    // Simulated seconds per wall second, and the wall time of an average frame.
    state.counters["realtime_ratio"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["us_per_frame"] = frames > 0 ? wall * 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["longest_frame_ms"] = longest * 1e3;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
