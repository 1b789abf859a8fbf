// A process killed while it writes preferences and save records loses none of the writes that returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SaveFile.h"
#include "support/TempDataDir.h"

using namespace engine;

namespace {

// The child writes value i under key "k<i % 64>" in turn to the preferences and the save file, and
// reports i on the pipe once both writes returned. It never ends by itself.
[[noreturn]] void WriteUntilKilled(int reportFd, int64_t start) {
    for (int64_t i = start;; ++i) {
        const std::string key = "k" + std::to_string(i % 64);
        const bool ok = PlayerPrefs::SetString(key, std::to_string(i)) && SaveFile::SetLong(key, i) &&
                        SaveFile::SetJson("last", "{\"i\":" + std::to_string(i) + "}");
        if (!ok) _exit(3);
        if (i % 97 == 0) PlayerPrefs::Save();
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
}

TEST(StoreKill, EveryReturnedWriteSurvivesSigkillAndTheStoresOpenClean) {
    testsupport::TempDataDir data;
    std::mt19937 rng(static_cast<uint32_t>(RandomSeed::ProgramSeed()));
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int64_t next = 0;  // the first value the next child writes
    for (int round = 0; round < 25; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ResetLocalStoresForTests();  // the child opens its own handles
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriteUntilKilled(fds[1], next);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        int64_t last = next - 1, v = 0;
        while (read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) last = v;
        close(fds[0]);

        // Every key's latest returned value reads back (a write after it may have landed too).
        for (int64_t i = std::max<int64_t>(next, last - 63); i <= last; ++i) {
            const std::string key = "k" + std::to_string(i % 64);
            const int64_t pref = std::stoll(PlayerPrefs::GetString(key, "-1"));
            const int64_t saved = SaveFile::GetLong(key, -1);
            EXPECT_TRUE(pref == i || pref == i + 64) << "round " << round << " key " << key << " pref " << pref;
            EXPECT_TRUE(saved == i || saved == i + 64) << "round " << round << " key " << key << " save " << saved;
        }
        if (last >= next) {
            const std::string json = SaveFile::GetJson("last");
            EXPECT_TRUE(json == "{\"i\":" + std::to_string(last) + "}" || json == "{\"i\":" + std::to_string(last + 1) + "}")
                << json;
        }
        next = last + 2;  // past a write that may have landed without being reported
    }
    EXPECT_TRUE(data.errors.empty()) << data.errors.front();
}

}  // namespace
