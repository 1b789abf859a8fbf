// Many seeded runs of every campaign level: each ends in a completed level or
// a clean game over, none is stopped by the watchdog and none logs an error.
// Runs are played in child processes, as many at once as there are cores.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/CampaignRun.h"
#include "app/RunWatchdog.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "levels/World.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

constexpr int kSeeds = 40;
// An hour of game time: far beyond any real run, so only the watchdog or the end stops one.
constexpr int64_t kFrameCap = 60 * 60 * 60;

struct Outcome {
    int result = -1;  // RunSummary::Result, or -1 when the child died
    int errors = 0;
    char firstError[400] = {};
};

// Plays one run in this (child) process and reports it on fd.
[[noreturn]] void PlayChild(int world, int level, uint64_t seed, int fd) {
    Outcome out;
    {
        testsupport::TempDataDir data;
        engine::RandomSeed::SetProgramSeed(seed);
        engine::Debug::SetPrintEnabled(false);
        engine::Player::Boot("Init");
        engine::Player::Step();
        const arvelle::RunSummary run =
            arvelle::PlayCampaignRun(world, level, kFrameCap, false, arvelle::RunWatchdog::kDefaultSpanSeconds);
        out.result = static_cast<int>(run.result);
        out.errors = static_cast<int>(data.errors.size());
        if (!data.errors.empty()) std::strncpy(out.firstError, data.errors.front().c_str(), sizeof out.firstError - 1);
        if (run.result == arvelle::RunSummary::Result::Stalled)
            std::strncpy(out.firstError, run.stopReport.c_str(), sizeof out.firstError - 1);
    }
    [[maybe_unused]] auto written = write(fd, &out, sizeof out);
    _exit(0);
}

struct Job {
    int world, level;
    uint64_t seed;
};

class SlowSoak : public testsupport::EngineTest {};

TEST_F(SlowSoak, EveryLevelEndsCleanlyForFortySeeds) {
#ifndef NDEBUG
    GTEST_SKIP() << "the soak is played in the release build";
#endif
    std::vector<Job> jobs;
    {
        auto* root = engine::Resources::Load<engine::GameObject>("Templates/Worlds");
        ASSERT_NE(root, nullptr);
        for (const World* world : root->GetComponentsInChildren<World>(true))
            for (size_t l = 1; l <= world->Levels.size(); ++l)
                for (int s = 1; s <= kSeeds; ++s) jobs.push_back({world->Index(), static_cast<int>(l), uint64_t(s)});
    }
    ASSERT_FALSE(jobs.empty());
    engine::EngineReset::ResetAll();

    const size_t parallel = std::max(1u, std::thread::hardware_concurrency());
    struct Running {
        pid_t pid;
        int fd;
        Job job;
    };
    std::vector<Running> running;
    std::map<std::string, int> tally;
    std::vector<std::string> failures;
    size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && running.size() < parallel) {
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            const Job job = jobs[next++];
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(fds[0]);
                PlayChild(job.world, job.level, job.seed, fds[1]);
            }
            close(fds[1]);
            running.push_back({pid, fds[0], job});
        }
        const pid_t done = waitpid(-1, nullptr, 0);
        auto it = std::find_if(running.begin(), running.end(), [&](const Running& r) { return r.pid == done; });
        if (it == running.end()) continue;
        Outcome out;
        if (read(it->fd, &out, sizeof out) != sizeof out) out = Outcome{};
        close(it->fd);
        const std::string name = "world " + std::to_string(it->job.world) + " level " + std::to_string(it->job.level) +
                                 " seed " + std::to_string(it->job.seed);
        const auto result = static_cast<arvelle::RunSummary::Result>(out.result);
        const bool ended = result == arvelle::RunSummary::Result::Completed || result == arvelle::RunSummary::Result::GameOver;
        ++tally[out.result < 0 ? "crashed" : arvelle::ResultName(result)];
        if (out.result < 0) failures.push_back(name + ": the run crashed");
        else if (!ended) failures.push_back(name + ": " + arvelle::ResultName(result) + "\n" + out.firstError);
        else if (out.errors > 0) failures.push_back(name + ": " + std::to_string(out.errors) + " errors, the first: " + out.firstError);
        running.erase(it);
    }
    std::string summary;
    for (const auto& [what, n] : tally) summary += what + ": " + std::to_string(n) + "\n";
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << jobs.size() << " runs did not end cleanly\n"
                                  << summary << all;
    std::printf("%zu runs:\n%s", jobs.size(), summary.c_str());
}

}  // namespace
