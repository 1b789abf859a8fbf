#pragma once
// The ads tests' world: the shipped configuration assets, a fresh preference
// store, a chosen platform, and providers the tests script.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ads_analytics/AdMobProviderConfig.h"
#include "ads_analytics/AdsManagerConfig.h"
#include "ads_analytics/AdsProviderConfig.h"
#include "ads_analytics/AdsService.h"
#include "ads_analytics/IAdProvider.h"
#include "ads_analytics/QAdFormats.h"
#include "ads_analytics/QAds.h"
#include "ads_analytics/QAdsManager.h"
#include "ads_analytics/QMXAdsService.h"
#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "framework/QConfigs.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace adstest {

// A provider of one full-screen format, scripted by the test: fetches answer
// at once with fetchResult (or wait for Answer when pending), an ad fetched
// stays loaded until it is shown or dropped, and a show ends when the test calls End.
template <class Interface>
class FakeProvider final : public Interface {
public:
    explicit FakeProvider(std::string id = "Fake") : m_id(std::move(id)) {}

    std::string ProviderId() const override { return m_id; }
    bool IsInitialized() const override { return initialized; }
    bool Init() override {
        ++inits;
        initialized = initSucceeds;
        return initSucceeds;
    }
    void CollectSensitiveData(bool consent) override { consents.push_back(consent); }
    QMX::AdCallbackEvent& OnEnded() override { return m_ended; }
    QMX::AdCallbackEvent& OnFetched() override { return m_fetched; }
    QMX::AdCallbackEvent& OnClicked() override { return m_clicked; }
    bool Show() override { return Show(""); }
    bool Show(const std::string& placementId) override {
        shows.push_back(placementId);
        if (showing || !loaded.contains(placementId)) return false;
        loaded.erase(placementId);
        showing = true;
        showingPlacement = placementId;
        return true;
    }
    bool IsReady() override { return IsReady(""); }
    bool IsReady(const std::string& placementId) override { return loaded.contains(placementId); }
    void Fetch() override { Fetch(""); }
    void Fetch(const std::string& placementId) override {
        fetches.push_back({placementId, engine::Time::frameCount(), engine::Time::timeAsDouble()});
        if (!pending) Answer(placementId, fetchResult);
    }

    // Finishes a fetch of the placement.
    void Answer(const std::string& placementId, QMX::AdResult result) {
        if (result == QMX::AdResult::Completed) loaded.insert(placementId);
        m_fetched.Invoke(QMX::AdCallbackData(m_id, placementId, result));
    }
    // Finishes the show under way.
    void End(QMX::AdResult result) {
        showing = false;
        m_ended.Invoke(QMX::AdCallbackData(m_id, showingPlacement, result));
    }
    // An ended event for some other placement.
    void EndFor(const std::string& placementId, QMX::AdResult result) {
        m_ended.Invoke(QMX::AdCallbackData(m_id, placementId, result));
    }
    // The SDK forgets a loaded ad.
    void Drop(const std::string& placementId) { loaded.erase(placementId); }
    int FetchesOf(const std::string& placementId) const {
        return static_cast<int>(std::count_if(fetches.begin(), fetches.end(), [&](const auto& f) { return f.placement == placementId; }));
    }

    struct FetchCall {
        std::string placement;
        int64_t frame;
        double time;
    };
    bool initialized = false;
    bool initSucceeds = true;
    bool pending = false;
    QMX::AdResult fetchResult = QMX::AdResult::Completed;
    int inits = 0;
    std::vector<bool> consents;
    std::vector<FetchCall> fetches;
    std::vector<std::string> shows;
    std::set<std::string> loaded;
    bool showing = false;
    std::string showingPlacement;

private:
    std::string m_id;
    QMX::AdCallbackEvent m_ended, m_fetched, m_clicked;
};

using FakeRewarded = FakeProvider<QMX::IRewardedAdProvider>;
using FakeInterstitial = FakeProvider<QMX::IInterstitialAdProvider>;

class FakeBanner final : public QMX::IBannerAdProvider {
public:
    explicit FakeBanner(std::string id = "Fake") : m_id(std::move(id)) {}
    std::string ProviderId() const override { return m_id; }
    bool IsInitialized() const override { return true; }
    bool Init() override { return true; }
    void CollectSensitiveData(bool consent) override { consents.push_back(consent); }
    QMX::BannerCallbackEvent& OnBannerShown() override { return shown; }
    QMX::BannerCallbackEvent& OnBannerFailed() override { return failed; }
    QMX::BannerCallbackEvent& OnBannerClicked() override { return clicked; }
    QMX::BannerCallbackEvent& OnBannerHidden() override { return hidden; }
    bool Show(QMX::BannerPosition) override { return showSucceeds; }
    bool Show(const std::string&, QMX::BannerPosition) override { return showSucceeds; }
    void Hide() override {}

    bool showSucceeds = false;
    std::vector<bool> consents;
    QMX::BannerCallbackEvent shown, failed, clicked, hidden;

private:
    std::string m_id;
};

// Every show's outcomes, in the order they arrived.
struct Outcomes {
    std::vector<QMX::AdManagerCallback> heard;
    QMX::AdResultCallback Callback() {
        return [this](const QMX::AdManagerCallback& c) { heard.push_back(c); };
    }
};

class AdsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UsePlatform(engine::RuntimePlatform::Android);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Application::ResetForTests();
    }
    // A platform change also reloads the configuration assets (the editor works on copies).
    static void UsePlatform(engine::RuntimePlatform platform) {
        engine::Application::SetPlatform(platform);
        QMX::QConfigs::ResetForTests();
    }
    static QMX::AdsProviderConfig& ProviderConfig() { return *QMX::AdsService::GetAdsProviderConfig(); }
    static QMX::AdsManagerConfig& ManagerConfig() { return *QMX::QConfigs::GetConfig<QMX::AdsManagerConfig>(); }

    // The facade with the scripted providers registered, as the mediation installer does.
    void StartProvidersWithoutSdk() {
        QMX::QAds::Banner().RegisterAdProvider(banner);
        QMX::QAds::Interstitial().RegisterAdProvider(interstitial);
        QMX::QAds::Rewarded().RegisterAdProvider(rewarded);
    }
    // ... and their SDK started.
    void StartProviders() {
        StartProvidersWithoutSdk();
        QMX::QAds::Service().ServiceInitialized();
    }
    // The ads manager built over started providers, two frames on: each placement's first fetch done.
    void StartAdsManager() {
        QMX::QAdsManager::Init();
        StartProviders();
        engine::Player::RunFrames(2);
    }
    static QMX::AdManagerBase* Manager(const std::string& placementId) {
        return QMX::QAdsManager::Service()->Manager(placementId);
    }
    size_t WarningsWith(const std::string& text) const {
        return static_cast<size_t>(
            std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(text) != std::string::npos; }));
    }

    testsupport::TempDataDir data;
    std::shared_ptr<FakeBanner> banner = std::make_shared<FakeBanner>();
    std::shared_ptr<FakeInterstitial> interstitial = std::make_shared<FakeInterstitial>();
    std::shared_ptr<FakeRewarded> rewarded = std::make_shared<FakeRewarded>();
    Outcomes outcomes;
};

using Placements = std::vector<std::tuple<std::string, QMX::PlacementType, std::string>>;

// A provider asset made in the test, for placement lists the shipped one does not have
// (placement id, type, Android ad unit). Under the id "AdsProviderConfig" it takes the shipped asset's place.
inline QMX::AdsProviderConfig* AddProviderConfig(std::vector<std::unique_ptr<QMX::AdsProviderConfig>>& owned,
                                                 const std::string& configId, const std::string& name, const Placements& placements) {
    if (configId == "AdsProviderConfig") QMX::QConfigs::TryRemoveConfigs<QMX::AdMobProviderConfig>();
    auto config = std::make_unique<QMX::AdsProviderConfig>();
    config->set_name(name);
    config->ApplyJson("{\"configId\":\"" + configId + "\"}");
    for (auto& [id, type, adUnit] : placements) {
        QMX::AdPlacementData data;
        data.placementId = id;
        data.placementType = type;
        data.appId.androidAppId = adUnit;
        config->adPlacementData.push_back(data);
    }
    QMX::QConfigs::AddConfig(config.get());
    owned.push_back(std::move(config));
    return owned.back().get();
}

}  // namespace adstest
