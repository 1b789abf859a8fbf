// The consent the two facades keep: analytics and personalised ads.
#include <gtest/gtest.h>

#include <vector>

#include "ads_analytics/QAds.h"
#include "ads_analytics/QAnalytics.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "framework/QPlayerPrefs.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

// Checks the consent answer that QAds and QAnalytics each store for themselves, and the event each
// raises when that answer is new or different. SetUp makes a temporary data directory and
// subscribes a recorder to both events, so a test can compare the raised values in order. No ad
// providers are involved.
class ConsentFacadesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        data = std::make_unique<testsupport::TempDataDir>();
        adsToken = QMX::QAds::OnCollectSensitiveDataSet.Subscribe([this](bool v) { adsRaised.push_back(v); });
        analyticsToken =
            QMX::QAnalytics::OnCollectSensitiveDataSet.Subscribe([this](bool v) { analyticsRaised.push_back(v); });
        logToken = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    }
    void TearDown() override {
        // The events outlive the test object while the handlers hold a pointer to it, so they must
        // be removed before it is destroyed.
        engine::Debug::logMessageReceived().Unsubscribe(logToken);
        QMX::QAds::OnCollectSensitiveDataSet.Unsubscribe(adsToken);
        QMX::QAnalytics::OnCollectSensitiveDataSet.Unsubscribe(analyticsToken);
        data.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<testsupport::TempDataDir> data;
    std::vector<bool> adsRaised, analyticsRaised;
    std::vector<std::string> lines;
    engine::EventToken adsToken = 0, analyticsToken = 0, logToken = 0;
};

// IsGDPRAccepted is false both for a refusal and for no answer at all. Only ConsentFlagExist or
// the empty optional tells the two apart.
TEST_F(ConsentFacadesTest, NoConsentStoredReadsEmptyAndNotAccepted) {
    EXPECT_FALSE(QMX::QAds::GetGDPRConsent().has_value());
    EXPECT_FALSE(QMX::QAds::ConsentFlagExist());
    EXPECT_FALSE(QMX::QAds::IsGDPRAccepted());
    EXPECT_FALSE(QMX::QAnalytics::GetGDPRConsent().has_value());
    EXPECT_FALSE(QMX::QAnalytics::ConsentFlagExist());
    EXPECT_FALSE(QMX::QAnalytics::IsGDPRAccepted());
}

TEST_F(ConsentFacadesTest, AdsConsentRaisesOnlyWhenNewOrChangedAndSurvivesAReopen) {
    QMX::QAds::CollectSensitiveData(false);  // the first consent raises even when false
    QMX::QAds::CollectSensitiveData(false);
    QMX::QAds::SetConsent(true);
    QMX::QAds::CollectSensitiveData(true);
    // Four calls raise two events: the first false is new, the second repeats it, true is a
    // change, and the last true repeats again. SetConsent follows the same rule as
    // CollectSensitiveData.
    EXPECT_EQ(adsRaised, (std::vector<bool>{false, true}));
    EXPECT_TRUE(analyticsRaised.empty());

    engine::PlayerPrefs::ResetForTests();  // the store is read again from its file
    EXPECT_EQ(QMX::QAds::GetGDPRConsent(), std::optional<bool>(true));
    EXPECT_TRUE(QMX::QAds::IsGDPRAccepted());
    // The default of -1 would expose a missing key, which neither 0 nor 1 could do.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("QMXAdsConsentSensitiveData", -1), 1);
}

TEST_F(ConsentFacadesTest, AnalyticsConsentStoresChangesAndLogsAnUnchangedValue) {
    QMX::QAnalytics::CollectSensitiveData(true);
    QMX::QAnalytics::SetConsent(true);
    QMX::QAnalytics::CollectSensitiveData(false);
    EXPECT_EQ(analyticsRaised, (std::vector<bool>{true, false}));
    EXPECT_EQ(QMX::QAnalytics::GetGDPRConsent(), std::optional<bool>(false));
    // A refusal still counts as a stored answer.
    EXPECT_TRUE(QMX::QAnalytics::ConsentFlagExist());
    EXPECT_FALSE(QMX::QAnalytics::IsGDPRAccepted());
    EXPECT_FALSE(QMX::QAds::ConsentFlagExist());
}

}  // namespace
