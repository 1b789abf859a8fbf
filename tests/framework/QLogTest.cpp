/*
 * Checks which log lines are written, depending on their type, the build kind and the loaded
 * config, and how their text is put together. A test that logs first creates a LogCapture, which
 * records the lines and hands out the config to adjust. The build kind is set through
 * engine::Application, so a test that depends on it sets it before logging. The prefixes shared by
 * the tests form one parent and child pair and one prefix that stands alone.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "framework/QLog.h"
#include "tests/framework/LogCapture.h"

using engine::LogType;
using QMX::QLog;
using QMX::QLogPrefix;
using QMX::test::LogCapture;
using QMX::test::LoggedLine;

namespace {

const QLogPrefix& Analytics() {
    static const QLogPrefix p("QAnalytics");
    return p;
}
// Calling Analytics() here makes sure the parent is constructed before the child, whichever of the
// two a test uses first.
const QLogPrefix& CacheService() {
    static const QLogPrefix p(Analytics(), "CacheService");
    return p;
}
const QLogPrefix& ConfigsModel() {
    static const QLogPrefix p("ConfigsModel");
    return p;
}

TEST(QLogPrefixTest, ChainsAncestorsWithColons) {
    const QLogPrefix root("Root");
    const QLogPrefix middle(root, "Middle");
    const QLogPrefix leaf(middle, "Leaf");
    EXPECT_EQ(root.Prefix(), "Root");
    EXPECT_EQ(leaf.Prefix(), "Root:Middle:Leaf");
    EXPECT_EQ(leaf.ToString(), "Root:Middle:Leaf");
    EXPECT_EQ(CacheService().Prefix(), "QAnalytics:CacheService");
    EXPECT_EQ(QLogPrefix::Empty.Prefix(), "");
}

// The calls run through a release build and then a debug build. Important lines need the debug
// build, while plain info lines are dropped in both as long as no config is loaded.
TEST(QLogTest, WithoutConfigOnlyWarningsErrorsAndAlwaysLinesAreWritten) {
    LogCapture log;
    engine::Application::SetDebugBuild(false);
    QLog::Log(CacheService(), "info");
    QLog::LogWarning(CacheService(), "warn");
    QLog::LogError(CacheService(), "err");
    QLog::LogImportant(CacheService(), "important in release");
    QLog::LogAlways(CacheService(), "always");
    engine::Application::SetDebugBuild(true);
    QLog::Log(CacheService(), "info in debug");
    QLog::LogImportant(CacheService(), "important in debug");

    const std::vector<LoggedLine> expected = {
        {LogType::Warning, "[QAnalytics:CacheService] warn"},
        {LogType::Error, "[QAnalytics:CacheService] err"},
        {LogType::Log, "[QAnalytics:CacheService] always"},
        {LogType::Log, "[QAnalytics:CacheService] important in debug"},
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(QLog::Config(), nullptr);
}

TEST(QLogTest, FilterLetsMatchingPrefixesThroughAndNeverHoldsWarnings) {
    struct Case {
        std::string filter;
        bool ignoreCase;
        bool cacheWritten;
        bool configsWritten;
    };
    // The pattern is searched for in the whole prefix chain, not only at its start: "Cache" is
    // found inside "QAnalytics:CacheService". "^Configs" does anchor to the start of the chain,
    // and the last row spans the colon between parent and child.
    const Case cases[] = {
        {"Cache", false, true, false},
        {"cache", false, false, false},
        {"cache", true, true, false},
        {"^Configs", false, false, true},
        {"Q[A-Z]nalytics:.*Service$", false, true, false},
    };
    for (const auto& c : cases) {
        LogCapture log;
        auto& config = log.LoadConfig();
        config.isFilteringLogs = true;
        config.regexFilter = c.filter;
        config.ignoreCaseInRegex = c.ignoreCase;
        QLog::Log(CacheService(), "a");
        QLog::Log(ConfigsModel(), "b");
        // Some rows filter out this prefix, yet the warning is expected in every row.
        QLog::LogWarning(ConfigsModel(), "w");
        std::vector<std::string> expected;
        if (c.cacheWritten) expected.push_back("[QAnalytics:CacheService] a");
        if (c.configsWritten) expected.push_back("[ConfigsModel] b");
        expected.push_back("[ConfigsModel] w");
        EXPECT_EQ(log.Texts(), expected) << c.filter;
    }
}

TEST(QLogTest, ConfigWithoutFilterWritesInfoLines) {
    LogCapture log;
    log.LoadConfig();
    QLog::Log(ConfigsModel(), "hello");
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"[ConfigsModel] hello"});
}

TEST(QLogTest, ReleaseBuildFiltersInfoLinesWhetherOrNotProdLoggingIsOn) {
    // Both settings must give the same lines: once a config is loaded, the filter alone decides
    // here.
    for (bool canLogOnProd : {false, true}) {
        LogCapture log;
        engine::Application::SetDebugBuild(false);
        auto& config = log.LoadConfig();
        config.canLogOnProd = canLogOnProd;
        config.isFilteringLogs = true;
        config.regexFilter = "Cache";
        EXPECT_EQ(QLog::CanLogOnProd(), canLogOnProd);
        QLog::Log(CacheService(), "kept");
        QLog::Log(ConfigsModel(), "dropped");
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"[QAnalytics:CacheService] kept"});
    }
}

TEST(QLogTest, CanLogOnProdIsFalseInDebugBuilds) {
    LogCapture log;
    engine::Application::SetDebugBuild(true);
    // The flag is set, so only the debug build can be the reason for the false below.
    log.LoadConfig().canLogOnProd = true;
    EXPECT_FALSE(QLog::CanLogOnProd());
}

TEST(QLogTest, EmptyPrefixAndOtherTypesAreWrittenAsInfo) {
    LogCapture log;
    QLog::Log(QLogPrefix::Empty, "assert", LogType::Assert);
    QLog::Log(QLogPrefix::Empty, "exception", LogType::Exception);
    // Assert and Exception are written with type Log, and an empty prefix still leaves its
    // brackets in the text.
    const std::vector<LoggedLine> expected = {{LogType::Log, "[] assert"}, {LogType::Log, "[] exception"}};
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(QLog::FormatMessage("P", "m", LogType::Error), "[P] m");
}

TEST(QLogTest, InvalidFilterDropsInfoLinesWithOneWarning) {
    LogCapture log;
    auto& config = log.LoadConfig();
    config.isFilteringLogs = true;
    config.regexFilter = "(unclosed";
    QLog::Log(CacheService(), "a");
    QLog::Log(CacheService(), "b");
    // Two lines were logged but one warning came out, so the bad pattern is reported once and not
    // per line. The assertion also guards the index below.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].type, LogType::Warning);
    // Fixing the filter takes effect on the next line.
    config.regexFilter = "Cache";
    QLog::Log(CacheService(), "c");
    EXPECT_EQ(log.lines.back().text, "[QAnalytics:CacheService] c");
}

// A failed lookup is not remembered, so a config loaded later is still found. A successful one is:
// after SetLoaded(false) the same pointer comes back.
TEST(QLogTest, ConfigIsLookedUpUntilFoundThenKept) {
    LogCapture log;
    EXPECT_EQ(QLog::Config(), nullptr);
    log.LoadConfig();
    const QMX::QLogConfig* found = QLog::Config();
    ASSERT_NE(found, nullptr);
    QMX::QLogConfig::SetLoaded(false);
    EXPECT_EQ(QLog::Config(), found);
}

TEST(QLogsTest, WritesOnlyInDebugBuilds) {
    LogCapture log;
    engine::Application::SetDebugBuild(false);
    QMX::QLogs::Log("release");
    QMX::QLogs::LogFormatDebug("{0}", 1);
    engine::Application::SetDebugBuild(true);
    QMX::QLogs::Log("debug", nullptr);
    // Traced through: {1} gives 7, {0} gives a, the doubled braces become single ones around x,
    // {2} gives c, and {9} has no argument and stays as written.
    QMX::QLogs::LogFormatDebug("{1}-{0} {{x}} {2} {9}", std::string("a"), 7, "c");
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"debug", "7-a {x} c {9}"}));
}

}  // namespace
