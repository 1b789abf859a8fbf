/*
 * Tests stopwatches that are started, stopped and read by label, on a clock that moves when a test
 * calls Advance(), so the results are exact and nothing waits. ResetForTests() hands the static
 * manager this clock before every test. Printed measurements and complaints are read back from the
 * captured log. Records taken from the start time count from Init() and are kept under labels in
 * the same way.
 */
#include <gtest/gtest.h>

#include "framework/StopwatchManager.h"
#include "tests/framework/LogCapture.h"

using QMX::StopwatchManager;
using namespace std::chrono_literals;

namespace {

class StopwatchManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock callback captures the fixture, so TearDown() has to reset the manager before
        // m_now is gone.
        StopwatchManager::ResetForTests([this] { return m_now; });
        m_log.LoadConfig();
    }
    void TearDown() override { StopwatchManager::ResetForTests(); }
    void Advance(std::chrono::nanoseconds d) { m_now += d; }
    // Gives an empty string when nothing was logged, since back() on an empty vector is undefined.
    std::string Last() const { return m_log.lines.empty() ? "" : m_log.lines.back().text; }

    // Starting far from zero makes a start time left at zero show up as 1000 seconds too much.
    std::chrono::nanoseconds m_now{1000s};
    QMX::test::LogCapture m_log;
};

const std::string P = "[Utils_StopwatchManager] ";

TEST_F(StopwatchManagerTest, StopPrintsTheMeasurementInSeconds) {
    StopwatchManager::StartStopwatch("boot");
    Advance(1500ms);
    StopwatchManager::StopStopwatch("boot");
    EXPECT_EQ(Last(), P + "Time measurement for boot is 1.5");
    Advance(10s);
    // The ten seconds after the stop don't count. 1.5 is exact in binary, so the float below can
    // be compared for equality.
    EXPECT_EQ(StopwatchManager::GetStopwatchResultInMilliseconds("boot"), 1500);
    EXPECT_EQ(StopwatchManager::GetStopwatchResultInSeconds("boot"), 1.5f);
}

TEST_F(StopwatchManagerTest, UnknownAndRepeatedLabelsWarn) {
    StopwatchManager::StopStopwatch("missing");
    ASSERT_EQ(m_log.lines.size(), 1u);
    EXPECT_EQ(m_log.lines[0].type, engine::LogType::Warning);
    EXPECT_EQ(m_log.lines[0].text, P + "No stopwatch found with label missing");

    StopwatchManager::StartStopwatch("a");
    Advance(2s);
    StopwatchManager::StartStopwatch("a");
    EXPECT_EQ(Last(), P + "Stopwatch with following label already exists: a");
    Advance(1s);
    // The first stopwatch is kept.
    EXPECT_EQ(StopwatchManager::GetStopwatchResultInMilliseconds("a"), 3000);

    // Reading an unknown label gives 0 and logs an error, while stopping one logs a warning.
    EXPECT_EQ(StopwatchManager::GetStopwatchResultInMilliseconds("nope"), 0);
    EXPECT_EQ(m_log.lines.back().type, engine::LogType::Error);
    EXPECT_EQ(Last(), P + "Stopwatch with nope not found");
}

TEST_F(StopwatchManagerTest, FromStartRecordsTheTimeSinceInit) {
    StopwatchManager::Init();
    Advance(2500ms);
    StopwatchManager::Init();  // already running: no restart
    StopwatchManager::StopStopwatchFromStartTime("menu");
    EXPECT_EQ(Last(), P + "Time measurement for menu is 2.5");
    Advance(1s);
    // 3.5 s have passed by now, but the label already holds 2.5 s: the second call warns and
    // leaves the record alone.
    StopwatchManager::StopStopwatchFromStartTime("menu");
    EXPECT_EQ(Last(), P + "Stopwatch with following label already exists: menu");
    EXPECT_EQ(StopwatchManager::GetStopwatchResultInMilliseconds("menu"), 2500);
}

TEST_F(StopwatchManagerTest, TablesListStopwatchesThenFromStartRecords) {
    StopwatchManager::PrintResultsInSeconds();
    EXPECT_EQ(Last(), P + "Time measurement\nStopwatch Empty");
    StopwatchManager::PrintFormattedResultsInMilliseconds();
    EXPECT_EQ(Last(), P + " Time measurement\nStopwatch Empty");

    StopwatchManager::Init();
    StopwatchManager::StartStopwatch("load");
    StopwatchManager::StartStopwatch("run");
    Advance(250ms);
    StopwatchManager::StopStopwatch("load");
    StopwatchManager::StopStopwatchFromStartTime("first");
    Advance(1s);

    StopwatchManager::PrintResultsInSeconds();
    // The stopped "load" stays at 250 ms, while "run" is read live at 250 + 1000 = 1250 ms and
    // marked as running. The record from the start time comes last.
    EXPECT_EQ(Last(), P + " Time measurement in seconds\nload: 0.25\nrun: 1.25 running\nfirst: 0.25\n");
    StopwatchManager::PrintResultsInMilliseconds();
    EXPECT_EQ(Last(), P + " Time measurement in milliseconds\nload: 250\nrun: 1250 running\nfirst: 250\n");
    StopwatchManager::PrintFormattedResultsInSeconds();
    // The formatted tables put labels in one tab-separated row and values in the next, without the
    // running mark.
    EXPECT_EQ(Last(), P + " Time measurement formatted in seconds\nload\trun\tfirst\t\n0.25\t1.25\t0.25\t");
    // No time passes before this stop, so "run" ends at the same 1250 ms.
    StopwatchManager::StopStopwatch("run");
    StopwatchManager::PrintFormattedResultsInMilliseconds();
    EXPECT_EQ(Last(), P + " Time measurement formatted in milliseconds\nload\trun\tfirst\t\n250\t1250\t250\t");
}

}  // namespace
