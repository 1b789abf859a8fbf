// Many seeded runs of every campaign level, the hero's gear upgraded to the level's
// enemies: each ends in a completed level or a clean game over, none is stopped
// by the watchdog and none logs an error.
// Runs are played in child processes, as many at once as there are cores.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/CampaignRun.h"
#include "app/RunWatchdog.h"
#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/ItemAttribute.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

constexpr int kSeeds = 40;
// An hour of game time: far beyond any real run, so only the watchdog or the end stops one.
constexpr int64_t kFrameCap = 60 * 60 * 60;

struct Outcome {
    int result = -1;  // RunSummary::Result, or -1 when the child died
    int errors = 0;
    int rooms = 0;
    char firstError[400] = {};
};

// The gear level at which the equipped Damage and MaxHP lines grow with the level's enemy health,
// as for a player who has upgraded on the way there (level 1 where enemies are as authored). A
// hero of the first level's strength falls in the first room of the later worlds, so without it
// the soak never reaches their rooms.
int GearLevelFor(const Level* level) {
    const float growth = level ? level->EnemyHealthMultiplierBase() - 1.f : 0.f;
    int needed = 1;
    for (ItemGear* gear : PlayerGear::EquippedItems()) {
        if (!gear) continue;
        for (const ItemAttribute* line : gear->GetComponentsInChildren<ItemAttribute>(true)) {
            const bool core = line->Type == ItemAttribute::AttrType::Damage || line->Type == ItemAttribute::AttrType::MaxHP;
            if (core && line->UpgradeValue > 0.f && growth > 0.f)
                needed = std::max(needed, 1 + static_cast<int>(std::ceil(line->BaseValue * growth / line->UpgradeValue)));
        }
    }
    return std::min(needed, ItemGear::MaxLevel());
}

// Plays one run in this (child) process and reports it on fd.
[[noreturn]] void PlayChild(int world, int level, uint64_t seed, int fd) {
    Outcome out;
    {
        testsupport::TempDataDir data;
        engine::RandomSeed::SetProgramSeed(seed);
        engine::Debug::SetPrintEnabled(false);
        engine::Player::Boot("Init");
        engine::Player::Step();
        arvelle::RunSummary run;
        if (arvelle::StartCampaignRun(world, level)) {
            // The scene loads with the next frame; the hero's stats are read when it starts.
            const int gearLevel = GearLevelFor(WorldManager::Level());
            for (ItemGear* gear : PlayerGear::EquippedItems())
                if (gear) PlayerInventory::SetItemLevel(gear, gearLevel);
            Attributes::Initialize();
            run = arvelle::PlayCampaignRun(world, level, kFrameCap, false, arvelle::RunWatchdog::kDefaultSpanSeconds,
                                           arvelle::ScriptedPlayer::ReviveChoice::Decline, true);
        }
        out.result = static_cast<int>(run.result);
        out.errors = static_cast<int>(data.errors.size());
        out.rooms = run.roomsEntered;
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
    std::map<std::string, std::map<std::string, int>> perLevel;
    std::map<std::string, int> furthest;  // rooms entered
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
        const std::string what = out.result < 0 ? "crashed" : arvelle::ResultName(result);
        ++tally[what];
        const std::string where = std::to_string(it->job.world) + "." + std::to_string(it->job.level);
        ++perLevel[where][what];
        furthest[where] = std::max(furthest[where], out.rooms);
        if (out.result < 0) failures.push_back(name + ": the run crashed");
        else if (!ended) failures.push_back(name + ": " + arvelle::ResultName(result) + "\n" + out.firstError);
        else if (out.errors > 0) failures.push_back(name + ": " + std::to_string(out.errors) + " errors, the first: " + out.firstError);
        running.erase(it);
    }
    std::string summary;
    for (const auto& [what, n] : tally) summary += what + ": " + std::to_string(n) + "\n";
    for (const auto& [where, counts] : perLevel) {
        summary += "  level " + where + ":";
        for (const auto& [what, n] : counts) summary += " " + what + " " + std::to_string(n);
        summary += ", at most " + std::to_string(furthest[where]) + " rooms";
        summary += "\n";
    }
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << jobs.size() << " runs did not end cleanly\n"
                                  << summary << all;
    std::printf("%zu runs:\n%s", jobs.size(), summary.c_str());
}

}  // namespace
