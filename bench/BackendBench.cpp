// The backend on loopback: one round trip, and the whole start-up (login and
// the six loads through the "Init" scene) with its longest main-thread frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Player.h"
#include "framework/backend/PFManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/WebRequest.h"
#include "services/Server.h"

namespace {
using Clock = std::chrono::steady_clock;

struct Services {
    Services() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arvelle-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        engine::Application::SetPersistentDataPath(dir + "/game");
        services::ServerOptions options;
        options.dataDir = dir + "/services";
        server = std::make_unique<services::Server>(options);
        server->Start();
    }
    ~Services() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::unique_ptr<services::Server> server;
};

// Frames until done, letting answers in flight arrive between them; the longest frame's
// wall time, and the frame it was (0: the first after the scene loaded).
double PumpUntil(const std::function<bool()>& done, int* longestAt = nullptr, double* longestLater = nullptr) {
    double longest = 0;
    for (int frame = 0; !done(); ++frame) {
        platform::WebRequest::WaitIdle(5);
        const auto start = Clock::now();
        engine::Player::Step();
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (took > longest) {
            longest = took;
            if (longestAt) *longestAt = frame;
        }
        if (frame > 0 && longestLater) *longestLater = std::max(*longestLater, took);
    }
    return longest;
}

void BM_BackendRoundTrip(benchmark::State& state) {
    Services s;
    using platform::backend::BackendClient;
    BackendClient::SetServiceUrl(s.server->url());
    bool done = false;
    BackendClient::Call(
        "/login", {{"customId", "bench"}, {"createAccount", true}},
        [&](const engine::Json& a) {
            BackendClient::SetSessionTicket(a["sessionTicket"].get<std::string>());
            done = true;
        },
        [&](const platform::backend::BackendError&) { done = true; });
    PumpUntil([&] { return done; });
    for (auto _ : state) {
        done = false;
        BackendClient::Call(
            "/title-data", engine::Json::object(), [&](const engine::Json&) { done = true; },
            [&](const platform::backend::BackendError&) { done = true; });
        PumpUntil([&] { return done; });
    }
    engine::EngineReset::ResetAll();
}
BENCHMARK(BM_BackendRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupLoginAndSixLoads(benchmark::State& state) {
    Services s;
    double longestFrame = 0, longestLater = 0;
    int longestAt = 0;
    std::vector<double> longestPerStart;
    for (auto _ : state) {
        state.PauseTiming();
        engine::EngineReset::ResetAll();
        platform::backend::BackendClient::SetServiceUrl(s.server->url());
        engine::SystemInfo::SetDevice("bench-device", "bench", "linux");
        engine::Player::Boot("Init");
        state.ResumeTiming();
        int at = 0;
        const double longest = PumpUntil([] { return PlayFab::PFManager::Initialized; }, &at, &longestLater);
        longestPerStart.push_back(longest);
        if (longest > longestFrame) {
            longestFrame = longest;
            longestAt = at;
        }
    }
    state.counters["longest_frame_ms"] = longestFrame * 1000;
    // The median over the start-ups of each one's longest frame: one slow disk or scheduler hiccup moves
    // the longest of all, not this.
    std::sort(longestPerStart.begin(), longestPerStart.end());
    if (!longestPerStart.empty())
        state.counters["longest_frame_median_ms"] = longestPerStart[longestPerStart.size() / 2] * 1000;
    state.counters["longest_frame_index"] = longestAt;
    // After the scene's first frame (which starts every object of "Init"): the frames the answers land in.
    state.counters["longest_later_frame_ms"] = longestLater * 1000;
    engine::EngineReset::ResetAll();
}
BENCHMARK(BM_StartupLoginAndSixLoads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
}  // namespace

BENCHMARK_MAIN();
