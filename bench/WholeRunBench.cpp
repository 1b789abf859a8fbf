// A whole scripted run of world 1 level 1, from the start-up scene to the level end, as fast as it goes;
// it reports the longest frame too (wall time from one frame's input phase to the next one's).
// The start-up on the embedded services as the process runs it: the services started, "Init" booted and
// its frames run until the first frame of the scene the launch chose (the menu for a data folder that has
// accepted the consent and finished the tutorial; the tutorial for a fresh one, the consent tapped at once).
// And the whole road from the start-up to the menu after a level, as simulated per wall time.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CampaignRun.h"
#include "app/ScriptedPlayer.h"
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
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "foundation/SaveRecords.h"
#include "foundation/SceneController.h"
#include "services/Server.h"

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
    long long allocations = 0;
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
        const long long allocationsBefore = g_allocations.load();
        const arvelle::RunSummary run = arvelle::PlayCampaignRun(1, 1, 60 * 60 * 10, false);
        allocations += g_allocations.load() - allocationsBefore;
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
    // Heap allocations per frame of the level, its room placements and loads included.
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

using Clock = std::chrono::steady_clock;

std::string TempDir() {
    std::string dir = (std::filesystem::temp_directory_path() / "arvelle-bench-XXXXXX").string();
    return mkdtemp(dir.data()) ? dir : std::string();
}

// A clean process state on the data folder.
void FreshProcess(const std::string& dir) {
    ResetProcessState();
    engine::ResetLocalStoresForTests();
    engine::Application::SetPersistentDataPath(dir);
    engine::RandomSeed::SetProgramSeed(1);
}

// What the process does first: the embedded services started, then "Init" booted.
bool StartUp(std::unique_ptr<services::Server>& embedded) {
    if (!arvelle::StartServices("", embedded)) return false;
    engine::Player::Boot("Init");
    return true;
}

// Wall seconds from the services' start to the first frame of `scene`; negative when it is not reached.
double BootTo(const std::string& dir, const std::string& scene) {
    FreshProcess(dir);
    const Clock::time_point start = Clock::now();
    std::unique_ptr<services::Server> embedded;
    if (!StartUp(embedded)) return -1.0;
    arvelle::ScriptedPlayer player;
    bool reached = false;
    for (int frame = 0; frame < 60 * 60 && !reached; ++frame) {
        reached = SceneController::SceneName() == scene;
        player.Tick();
        arvelle::StepFrame();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    engine::Player::Quit();
    embedded.reset();
    return reached ? seconds : -1.0;
}

void Run(benchmark::State& state, const std::string& scene, bool finishedFolder) {
    engine::Debug::SetPrintLevel(engine::LogType::Error);
    if (!engine::SceneManager::SceneExists(scene)) {
        state.SkipWithError(("no scene " + scene).c_str());
        return;
    }
    const std::string dir = TempDir();
    if (dir.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    if (finishedFolder) {
        FreshProcess(dir);
        Save::Generic::Set("GDPRAccepted", true);
        Save::Generic::Set("TutorialFinished", true);
        engine::Player::Quit();
    }
    for (auto _ : state) {
        if (!finishedFolder) {
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
        }
        const double seconds = BootTo(dir, scene);
        if (seconds < 0) {
            state.SkipWithError(("the start-up did not reach " + scene).c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
    ResetProcessState();
    std::filesystem::remove_all(dir);
}

void BM_BootToMenu(benchmark::State& state) { Run(state, SceneController::MenuScene, true); }
BENCHMARK(BM_BootToMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_FreshBootToTutorial(benchmark::State& state) { Run(state, SceneController::TutorialScene, false); }
BENCHMARK(BM_FreshBootToTutorial)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The whole road on a fresh data folder, up to the game's close in the second level; as far as the shipped scenes go.
void BM_WholeRoad(benchmark::State& state) {
    engine::Debug::SetPrintLevel(engine::LogType::Error);
    const std::string dir = TempDir();
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        FreshProcess(dir);
        const Clock::time_point start = Clock::now();
        std::unique_ptr<services::Server> embedded;
        if (!StartUp(embedded)) {
            state.SkipWithError("the services did not start");
            break;
        }
        arvelle::RoadOptions options;
        options.print = false;
        const arvelle::RoadSummary road = arvelle::PlayRoad(options);
        simulated += engine::Time::timeAsDouble();
        engine::Player::Quit();
        embedded.reset();
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        // A fresh install's road ends this process by closing the game in its second level.
        using Result = arvelle::RoadSummary::Result;
        state.counters["menu_back"] = road.result == Result::MenuBack || road.result == Result::ClosedMidLevel ? 1 : 0;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ResetProcessState();
    std::filesystem::remove_all(dir);
    state.counters["realtime_ratio"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_WholeRoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
