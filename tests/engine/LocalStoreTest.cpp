// Behaviours both local stores share: surviving a reopen, recovering from a
// damaged or foreign file, an unusable data folder, and a killed process.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "engine/PlayerPrefs.h"
#include "engine/SaveFile.h"
#include "support/TempDataDir.h"

using namespace engine;
using testsupport::TempDataDir;

namespace {

// One shape for both stores, so each test body runs unchanged against either. The setters return
// whether the write succeeded.
struct StoreUnderTest {
    const char* name;
    std::string fileName;
    std::function<bool(const std::string&, int)> setInt;
    std::function<int(const std::string&, int)> getInt;
    std::function<bool(const std::string&, const std::string&)> setString;
    std::function<std::string(const std::string&)> getString;
};

// Found by the test framework when it prints a parameter. Without it the struct would be shown as
// raw bytes.
void PrintTo(const StoreUnderTest& s, std::ostream* os) { *os << s.name; }

std::vector<StoreUnderTest> Stores() {
    return {
        {"PlayerPrefs", PlayerPrefs::kFileName,
         [](const std::string& k, int v) { return PlayerPrefs::SetInt(k, v); },
         [](const std::string& k, int d) { return PlayerPrefs::GetInt(k, d); },
         [](const std::string& k, const std::string& v) { return PlayerPrefs::SetString(k, v); },
         [](const std::string& k) { return PlayerPrefs::GetString(k, "<none>"); }},
        {"SaveFile", std::string("SaveData") + SaveFile::kExtension,
         [](const std::string& k, int v) { return SaveFile::SetInt(k, v); },
         [](const std::string& k, int d) { return SaveFile::GetInt(k, d); },
         [](const std::string& k, const std::string& v) { return SaveFile::SetString(k, v); },
         [](const std::string& k) { return SaveFile::GetString(k, "<none>"); }},
    };
}

class LocalStores : public ::testing::TestWithParam<StoreUnderTest> {
protected:
    TempDataDir data;
    // Refers to the current parameter, which the framework keeps alive for the whole test.
    const StoreUnderTest& store = GetParam();
    std::string path() const { return data.file(store.fileName); }
    // A store the session leaves alone: reads give the defaults, writes fail, and one line says why.
    void ExpectRunsWithoutSaving(const char* why) {
        // This first call opens the store and reports the problem. The two writes after it must
        // fail without adding another line.
        EXPECT_EQ(store.getInt("coins", -1), -1);
        EXPECT_FALSE(store.setInt("coins", 7));
        EXPECT_FALSE(store.setString("name", "x"));
        ASSERT_EQ(data.errors.size(), 1u) << "one line, not one per call";
        EXPECT_NE(data.errors[0].find(why), std::string::npos) << data.errors[0];
        ASSERT_EQ(LocalStore::Unsaved().size(), 1u);
        EXPECT_NE(LocalStore::Unsaved()[0].find(path()), std::string::npos);
    }
};

TEST_P(LocalStores, ValuesSurviveReopen) {
    ASSERT_TRUE(store.setInt("coins", 42));
    ASSERT_TRUE(store.setString("name", "Ayla"));
    // Drops the open store, so the reads below have to come from the file and not from memory.
    ResetLocalStoresForTests();
    EXPECT_EQ(store.getInt("coins", -1), 42);
    EXPECT_EQ(store.getString("name"), "Ayla");
    EXPECT_TRUE(data.errors.empty());
    EXPECT_TRUE(LocalStore::Unsaved().empty());
}

// Writes a sqlite file with the given set-up statements.
void MakeSqliteFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// One way to ruin a store file. It is applied while the store is closed, and the next read has to
// discover it.
struct Damage {
    const char* what;
    std::function<void(const std::string& path)> apply;
    // Damage to our own file leaves rows that can still be read.
    bool rowsSurvive = false;
};

std::vector<Damage> Damages() {
    return {
        {"garbage bytes",
         [](const std::string& p) {
             // A fixed seed gives the same bytes on each run, so a failure can be repeated.
             std::mt19937 rng(7);
             std::string bytes(8192, '\0');
             for (auto& c : bytes) c = static_cast<char>(rng());
             TempDataDir::WriteAll(p, bytes);
         }},
        {"plain text", [](const std::string& p) { TempDataDir::WriteAll(p, "coins=42\nname=Ayla\n"); }},
        {"another program's database",
         [](const std::string& p) {
             std::filesystem::remove(p);
             MakeSqliteFile(p, "CREATE TABLE people (name TEXT); INSERT INTO people VALUES ('x');");
         }},
        {"a database marked by another application",
         [](const std::string& p) {
             std::filesystem::remove(p);
             // The table bears the same name as the store's own, so finding a kv table is not
             // enough to accept the file.
             MakeSqliteFile(p, "PRAGMA application_id = 305419896; CREATE TABLE kv (key TEXT PRIMARY KEY, kind, value);");
         }},
        {"truncated to half",
         [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }, true},
        {"a page in the middle overwritten",
         [](const std::string& p) {
             std::string bytes = TempDataDir::ReadAll(p);
             // The page size is in the file's header, big-endian at offset 16.
             const size_t page = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
             // Whole-number division lands on the start of a page. With 40960 bytes and pages of
             // 4096 that is 10 / 2 * 4096 = 20480, so the header page stays intact and the file is
             // still recognised as the store's.
             const size_t at = bytes.size() / page / 2 * page;
             for (size_t i = at; i < at + page && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
             TempDataDir::WriteAll(p, bytes);
         },
         true},
    };
}

TEST_P(LocalStores, DamagedFileIsKeptAsideAndReplacedByAFreshStore) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.what);
        // A new folder for each kind of damage, so the error lines and the files set aside are
        // counted per damage. Paths must come from this object and not from the fixture's data.
        TempDataDir local;
        // Enough data for several pages, so truncation cuts into the table.
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(store.setString("key" + std::to_string(i), std::string(100, 'x')));
        ASSERT_TRUE(store.setInt("coins", 42));
        // Closes the store before its file is changed underneath it, and makes the next read open
        // the damaged file.
        ResetLocalStoresForTests();
        const std::string p = local.file(store.fileName);
        damage.apply(p);
        // Has to be read before the store is used again, because the first read below moves the
        // file aside.
        const std::string damagedBytes = TempDataDir::ReadAll(p);

        // Every row that still reads is carried over intact; the rest read as absent.
        int carried = 0;
        for (int i = 0; i < 200; ++i) {
            // The first pass through here triggers the recovery, and later passes read from the
            // fresh store.
            const std::string v = store.getString("key" + std::to_string(i));
            if (v == "<none>") continue;
            EXPECT_EQ(v, std::string(100, 'x')) << i;
            ++carried;
        }
        if (damage.rowsSurvive) {
            EXPECT_GT(carried, 0);
            // Some rows must be lost as well, which shows that the damage really reached the
            // table.
            EXPECT_LT(carried, 200);
        } else {
            EXPECT_EQ(carried, 0);
            EXPECT_EQ(store.getInt("coins", -1), -1);
        }
        ASSERT_EQ(local.errors.size(), 1u);
        EXPECT_NE(local.errors[0].find("kept as"), std::string::npos) << local.errors[0];
        // The coins row counts too if it survived. With 120 keys carried and coins still 42, the
        // message must say "121 rows"; for a foreign file it says "0 rows".
        EXPECT_NE(local.errors[0].find(std::to_string(carried + (store.getInt("coins", -1) == 42)) + " rows"),
                  std::string::npos)
            << local.errors[0];

        auto aside = local.FilesStartingWith(store.fileName + ".damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TempDataDir::ReadAll(aside[0]), damagedBytes);

        // The fresh store works and opens cleanly next time.
        ASSERT_TRUE(store.setInt("coins", 7));
        ResetLocalStoresForTests();
        EXPECT_EQ(store.getInt("coins", -1), 7);
        // Still the one line from the recovery: the second opening had nothing to report.
        EXPECT_EQ(local.errors.size(), 1u);
    }
}

TEST_P(LocalStores, NewerFormatIsLeftUntouchedAndNothingIsSaved) {
    ASSERT_TRUE(store.setInt("coins", 42));
    ResetLocalStoresForTests();
    sqlite3* db = nullptr;
    // Opened directly through sqlite to raise the format number, with the store closed so that its
    // own connection does not interfere.
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string newer = TempDataDir::ReadAll(path());

    ExpectRunsWithoutSaving("newer version");

    // Closing the store comes before the comparison, so a write made on closing would be noticed
    // as well.
    ResetLocalStoresForTests();
    EXPECT_EQ(TempDataDir::ReadAll(path()), newer);
    EXPECT_TRUE(data.FilesStartingWith(store.fileName + ".damaged-").empty());
}

// A store is one process's alone: one that another running copy holds is neither written nor moved
// aside as damaged, and the game goes on without saving (asking once, not at every call).
TEST_P(LocalStores, FileHeldByAnotherCopyIsLeftUntouched) {
    ASSERT_TRUE(store.setInt("coins", 42));
    ResetLocalStoresForTests();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; SELECT count(*) FROM kv", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);

    ExpectRunsWithoutSaving("another running copy");
    EXPECT_TRUE(data.FilesStartingWith(store.fileName + ".damaged-").empty());

    sqlite3_close(other);
    // The store gave up for the session, so it has to be reset before it tries the file again.
    // Finding 42 shows that the refused write of 7 left no trace.
    ResetLocalStoresForTests();
    EXPECT_EQ(store.getInt("coins", -1), 42);
}

TEST_P(LocalStores, SecondDamageKeepsBothDamagedFiles) {
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(store.setInt("coins", round));
        ResetLocalStoresForTests();
        TempDataDir::WriteAll(path(), "not a store " + std::to_string(round));
        // This read finds the damage and moves the file aside. The next round then writes to a
        // fresh store and ruins that one.
        EXPECT_EQ(store.getInt("coins", -1), -1);
        ResetLocalStoresForTests();
    }
    // Two files show that the second one got a name of its own instead of replacing the first.
    EXPECT_EQ(data.FilesStartingWith(store.fileName + ".damaged-").size(), 2u);
}

TEST_P(LocalStores, UnusableDataFolderFailsWritesAndReadsDefaults) {
    TempDataDir::WriteAll(data.file("blocker"), "a file where a folder should be");
    ResetLocalStoresForTests();
    // No folder can be made below a regular file, so opening the store fails here whatever rights
    // the user has. The reset above makes the stores open again at the new path.
    Application::SetPersistentDataPath(data.file("blocker") + "/inner");
    EXPECT_FALSE(store.setInt("coins", 1));
    EXPECT_FALSE(store.setString("name", "x"));
    EXPECT_EQ(store.getInt("coins", 5), 5);
    EXPECT_EQ(data.errors.size(), 1u) << "one line for the failure, not one per call";
    EXPECT_EQ(LocalStore::Unsaved().size(), 1u);
    // The file in the way belongs to someone else and must not be deleted to make room.
    EXPECT_TRUE(std::filesystem::is_regular_file(data.file("blocker")));
}

// Reads one acknowledged index from the child, or -1 at end of stream or timeout.
int ReadAck(int fd) {
    pollfd p{fd, POLLIN, 0};
    // Waits up to 20 seconds. A closed pipe also ends the wait, and then the read below returns 0
    // bytes, which gives -1 as well.
    if (poll(&p, 1, 20000) <= 0) return -1;
    int i = -1;
    return read(fd, &i, sizeof i) == sizeof i ? i : -1;
}

// Built from the index alone, so the parent can work out what the child must have stored. For 150
// that is 1650 times 'u' followed by "150"; the length and letter vary, so a mixed-up row would
// not match.
std::string Payload(int i) { return std::string(1500 + i % 700, static_cast<char>('a' + i % 26)) + std::to_string(i); }

TEST_P(LocalStores, KilledProcessLosesNothingCommitted) {
    ResetLocalStoresForTests();  // no open connection may cross the fork
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        // Runs until it is killed. An index is sent after both of its writes reported success, so
        // whatever the parent receives must be found in the file later.
        for (int i = 0;; ++i) {
            bool ok = store.setString("payload" + std::to_string(i), Payload(i)) && store.setInt("counter", i);
            // Leaves without running destructors or the test framework's exit steps, which belong
            // to the parent.
            if (!ok || write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // While the parent held this end open, the pipe would never report its end, and the draining
    // loop below would wait out its full timeout.
    close(fds[1]);
    int last = -1;
    while (last < 150) {
        int i = ReadAck(fds[0]);
        ASSERT_NE(i, -1) << "child stopped early";
        last = i;
    }
    kill(pid, SIGKILL);
    // Indexes sent before the kill may still sit in the pipe. They count as committed too, so the
    // last one is raised to include them.
    for (int i; (i = ReadAck(fds[0])) != -1;) last = i;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Confirms that the child was stopped by the signal in the middle of its work and did not exit
    // on a failed write.
    ASSERT_TRUE(WIFSIGNALED(status));

    ResetLocalStoresForTests();
    // May be higher than the last index received: the child can be killed between committing the
    // counter and sending it.
    EXPECT_GE(store.getInt("counter", -1), last);
    for (int i = 0; i <= last; ++i) ASSERT_EQ(store.getString("payload" + std::to_string(i)), Payload(i)) << i;
    EXPECT_TRUE(data.errors.empty());
    EXPECT_TRUE(data.FilesStartingWith(store.fileName + ".damaged-").empty());
}

// Runs each test once per store and uses the store's name as the suffix, which must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Both, LocalStores, ::testing::ValuesIn(Stores()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
