#pragma once
// The ads tests over the ad-mediation SDK stand-in: the providers installed
// into the facade, the SDK fast and scripted per case, and frames pumped
// until the SDK's thread has answered.
#include <chrono>
#include <functional>
#include <thread>

#include "ads_analytics/AdMobProviders.h"
#include "ads_analytics/QAdsAdMobMediation.h"
#include "platform/ads/MobileAds.h"
#include "tests/ads_analytics/AdsFixture.h"

namespace adstest {

class MediationSdkTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        platform::ads::MobileAds::ResetForTests();
        platform::ads::Settings s;
        s.startLatencyMs = 1;
        s.loadLatencyMs = 2;
        s.showDurationMs = 5;
        s.rewardDelayAfterCloseMs = 250;
        platform::ads::MobileAds::SetSettings(s);
    }
    void TearDown() override {
        if (m_logs) engine::Debug::logMessageReceived().Unsubscribe(m_logs);
        platform::ads::MobileAds::ResetForTests();
        AdsTest::TearDown();
    }
    static void Configure(const std::function<void(platform::ads::Settings&)>& change) {
        platform::ads::Settings s = platform::ads::MobileAds::GetSettings();
        change(s);
        platform::ads::MobileAds::SetSettings(s);
    }
    // Frames, a millisecond of real time apart, until the condition holds (false after five seconds).
    static bool PumpUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine::Player::Step();
        }
        return true;
    }
    // Lets every scheduled answer of the SDK arrive and be handled.
    static void Settle() {
        platform::ads::MobileAds::WaitIdle(2000);
        engine::Player::RunFrames(3);
    }
    // The mediation installed and its SDK started.
    void InstallMediation() {
        QMX::QAdsAdMobMediation::Init();
        ASSERT_TRUE(PumpUntil([] { return QMX::QAds::IsAdsServiceInitialized(); }));
    }
    static QMX::AdMobRewardedProvider& Rewarded() {
        return dynamic_cast<QMX::AdMobRewardedProvider&>(*QMX::QAds::Service().RewardedAdProvider());
    }
    static QMX::AdMobInterstitialProvider& Interstitial() {
        return dynamic_cast<QMX::AdMobInterstitialProvider&>(*QMX::QAds::Service().InterstitialAdProvider());
    }
    size_t LogsWith(const std::string& text) const {
        return static_cast<size_t>(std::count_if(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    void RecordLogs() {
        m_logs = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
    }
    std::vector<std::string> logs;
    engine::EventToken m_logs = 0;
};

}  // namespace adstest
