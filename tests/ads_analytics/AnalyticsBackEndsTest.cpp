// The three back ends over the shipped configuration assets.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ads_analytics/AnalyticsFixture.h"
#include "ads_analytics/AppsFlyerAnalyticsService.h"
#include "ads_analytics/GameAnalyticsService.h"
#include "ads_analytics/QANAnalyticsService.h"
#include "framework/QConfigs.h"

namespace analyticstest {
namespace {

using QMX::QANAnalyticsService;

// True when at least one line contains the text, and false for an empty list. A partial match
// keeps the checks independent of log prefixes.
bool Has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The conversion works on a copy because the same event may go to other back ends that accept what
// this one rejects. Integers pass through, a float becomes a double, and a double under "value" is
// removed.
TEST_F(AnalyticsTest, QanConversionKeepsTheEventAndCleansACopy) {
    struct Case {
        const char* what;
        AnalyticsValue value;
        bool kept;               // "value" still present
        bool asDouble;           // and then a double
        const char* logged;      // a line that must appear
    };
    const Case cases[] = {
        {"int value", int32_t{5}, true, false, nullptr},
        {"double value", 2.5, false, false, "Value parameter could be only int/long/uint type."},
        {"float value", 1.5f, true, true, "Parameter value is of float type, converting to double..."},
    };
    for (const Case& c : cases) {
        // Each case also carries an empty string and a NaN, so both removals are checked beside
        // every kind of value. NAN is a float constant, yet the message expected for it names the
        // double type.
        AnalyticsEvent e(AnalyticsEventData{{"name", "x"}, {"value", c.value}, {"empty", std::string()}, {"nan", NAN}});
        const AnalyticsEventData copy = QANAnalyticsService::GetQANConvertedParameters(e);
        EXPECT_EQ(copy.Contains("value"), c.kept) << c.what;
        if (c.asDouble) {
            // 1.5 is exact in both float and double, so plain equality holds after the conversion.
            EXPECT_EQ(std::get<double>(*copy.Find("value")), 1.5) << c.what;
        }
        // A null entry means that no particular line is expected, not that the log has to be
        // empty.
        if (c.logged) {
            EXPECT_TRUE(Has(errors, c.logged) || Has(warnings, c.logged)) << c.what;
        }
        EXPECT_FALSE(copy.Contains("empty")) << c.what;
        EXPECT_FALSE(copy.Contains("nan")) << c.what;
        EXPECT_TRUE(copy.Contains("name"));
        EXPECT_TRUE(e.EventData().Contains("empty")) << "the event itself is unchanged";
    }
    EXPECT_TRUE(Has(errors, "Parameter empty of string type contains a null or empty value, removing..."));
    EXPECT_TRUE(Has(errors, "Parameter nan of double type contains a NaN value, removing..."));
}

// Checks the length limits at their edges: a project name may have up to 4 characters and an SKU
// up to 16.
TEST_F(AnalyticsTest, QanStartChecksItsSettings) {
    // This is the live config object that HasCorrectSettings reads, so the edits below take effect
    // at once.
    auto* config = QMX::QConfigs::GetConfig<QMX::QANAnalyticsConfig>();
    ASSERT_NE(config, nullptr) << "shipped asset";
    EXPECT_LE(config->projectName.size(), 4u);
    EXPECT_LE(config->sku.size(), 16u);
    EXPECT_TRUE(QANAnalyticsService::HasCorrectSettings());
    config->projectName = "abcde";
    EXPECT_FALSE(QANAnalyticsService::HasCorrectSettings());
    // Back to exactly 4 characters, which is allowed, so the next failure can only come from the
    // 17-character SKU.
    config->projectName = "abcd";
    config->sku = std::string(17, 's');
    EXPECT_FALSE(QANAnalyticsService::HasCorrectSettings());
    EXPECT_TRUE(Has(errors, "Project name is too long - check QANAnalyticsConfig"));
    EXPECT_TRUE(Has(errors, "SKU is too long - check QANAnalyticsConfig"));
    // An empty SKU is accepted; only one that is too long is refused.
    config->sku = "";
    EXPECT_TRUE(QANAnalyticsService::HasCorrectSettings());
    // The edits above went into the shared object, so the configs are reset to keep them out of
    // later tests.
    QMX::QConfigs::ResetForTests();
}

// Revenue is held in whole cents and written with two decimals: 5 is padded to "0.05" and -250
// keeps its sign as "-2.50".
TEST_F(AnalyticsTest, AttributionRevenueAndInstallType) {
    EXPECT_EQ(QMX::AppsFlyerAnalyticsService::RevenueText(199), "1.99");
    EXPECT_EQ(QMX::AppsFlyerAnalyticsService::RevenueText(5), "0.05");
    EXPECT_EQ(QMX::AppsFlyerAnalyticsService::RevenueText(-250), "-2.50");

    QMX::AppsFlyerTrackerCallbacks* callbacks = QMX::AppsFlyerTrackerCallbacks::Instance();
    callbacks->didReceiveConversionData("{\"af_status\":\"Non-organic\"}");
    EXPECT_EQ(QMX::QAnalyticsAppsFlyer::GetInstallType(), QMX::InstallType::NonOrganic);
    // A later conversion report replaces the earlier one, so the install type does not stick at
    // the first answer.
    callbacks->didReceiveConversionData("{\"af_status\":\"Organic\"}");
    EXPECT_EQ(QMX::QAnalyticsAppsFlyer::GetInstallType(), QMX::InstallType::Organic);
}

// The device id is personal data, so the SDK gets it as customer id only after consent, while the
// service's own user id exists without it.
TEST_F(AnalyticsTest, AttributionUsesTheDeviceIdOnlyWithConsent) {
    // Set before Init so the id is already available; the empty customer id below is then due to
    // the missing consent alone.
    engine::SystemInfo::SetDevice("device-123", "model", "os");
    QMX::QAnalyticsAppsFlyer::Init();
    auto* sdk = QMX::QAnalyticsAppsFlyer::Service()->Sdk();
    ASSERT_NE(sdk, nullptr);
    EXPECT_TRUE(sdk->Tracking());
    EXPECT_EQ(sdk->CustomerUserId(), "") << "no consent stored yet";
    EXPECT_FALSE(QMX::QAnalyticsAppsFlyer::UserId().empty());
    QAnalytics::CollectSensitiveData(true);
    EXPECT_EQ(sdk->CustomerUserId(), "device-123");

    // A purchase reaches the SDK with revenue and currency, the rest as text.
    QAnalytics::LogMonetizationEvent(AnalyticsMonetizationEvent::Create("gems", 199), {"apps_flyer"});
    // The purchase is the only event queued; starting the SDK and passing on the consent add none.
    EXPECT_EQ(sdk->client().Pending(), 1u);
}

// The shipped settings have to be complete enough to start both back ends without logging a single
// error.
TEST_F(AnalyticsTest, QanAndGameAnalyticsStartFromTheShippedAssets) {
    QMX::QAnalyticsQAN::Init();
    QMX::QAnalyticsGameAnalytics::Init();
    ASSERT_TRUE(QMX::QAnalyticsQAN::CheckInitialization());
    EXPECT_FALSE(QMX::QAnalyticsQAN::UserId().empty());
    EXPECT_FALSE(QMX::QAnalyticsQAN::SessionId().empty());
    EXPECT_TRUE(QMX::QAnalyticsGameAnalytics::Service()->IsInitialized());
    QAnalytics::CollectSensitiveData(true);
    EXPECT_TRUE(QMX::QAnalyticsQAN::Service()->Library()->SensitiveDataAllowed());
    // The middle progression level is left empty on purpose: the event must still be queued.
    QMX::QAnalyticsGameAnalytics::LogProgressionEvent(QMX::GAProgressionStatus::Complete, "world1", "", "level3", 7);
    EXPECT_EQ(QMX::QAnalyticsGameAnalytics::Service()->Client()->client().Pending(), 1u);
    QMX::ProgressionEventData d{QMX::GAProgressionStatus::Complete, "world1", "", "", 7};
    // Empty levels are left out of the text entirely, so the score follows directly after
    // Progression01.
    EXPECT_EQ(d.ToString(), "ProgressionEventData:ProgressStatus-Complete:Progression01-world1:Score-7");
    // The message after << is evaluated only when the check fails, and then errors has at least
    // one entry, so front() is valid.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace analyticstest
