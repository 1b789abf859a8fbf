#pragma once
// The mediation the main ads manager service uses: it sits on the ads facade
// (QAds), forwards requests to its sub-facades, turns their callbacks into
// AdCallback events, reports a refused show as an ended event with Failed and
// answers a banner fetch at once (a banner loads only when shown). It joins
// the facade's events when built and leaves them when destroyed.
#include <cstdint>
#include <string>

#include "ads_analytics/AdsProviderConfig.h"
#include "ads_analytics/IAdMediation.h"
#include "engine/Object.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class BaseAdMediation final : public IAdMediation {
public:
    static constexpr float BANNER_HEIGHT = 50.f;
    static const QLogPrefix& LogPrefix();

    BaseAdMediation();
    ~BaseAdMediation() override;
    BaseAdMediation(const BaseAdMediation&) = delete;
    BaseAdMediation& operator=(const BaseAdMediation&) = delete;

    // The registered banner provider's id ("UNKNOWN" without one).
    std::string MediationId() override;
    bool IsInitialized() override;
    // Cached once found; with several assets, the one whose name holds the
    // interstitial provider's id (letter case ignored), else the first.
    AdsProviderConfig* GetAdsProviderConfig() override;
    // The AdsManagerConfig's mediator; Other without that asset.
    AdsMediator AdsMediation() override;

    void Init() override {}
    void CollectSensitiveData(bool consentStatus) override;
    void SetBannerPosition(BannerPosition position) override { bannerPosition = position; }
    BannerPosition CurrentBannerPosition() const { return bannerPosition; }

    void FetchBanner(const std::string& placementId) override;
    bool IsBannerReady(const std::string& placementId) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(const std::string& placementId) override;
    void FetchInterstitial(const std::string& placementId) override;
    bool IsInterstitialReady(const std::string& placementId) override;
    void ShowInterstitial(const std::string& placementId) override;
    void FetchRewarded(const std::string& placementId) override;
    void ShowRewarded(const std::string& placementId) override;
    bool IsRewardedReady(const std::string& placementId) override;

private:
    void HandleBanner(AdEvent& event, const IBannerCallbackData& data, AdResult result);
    static void Relay(AdEvent& event, const IAdCallbackData& data);

    engine::Ref<AdsProviderConfig> adsConfig;
    BannerPosition bannerPosition = BannerPosition::BottomCenter;

    // Facade subscriptions, left only while the facade they were made on still exists.
    uint64_t m_facadeGeneration = 0;
    engine::EventToken m_initialized = 0;
    engine::EventToken m_bannerShown = 0, m_bannerFailed = 0, m_bannerClicked = 0, m_bannerHidden = 0;
    engine::EventToken m_interstitialClicked = 0, m_interstitialFetched = 0, m_interstitialEnded = 0;
    engine::EventToken m_rewardedClicked = 0, m_rewardedFetched = 0, m_rewardedEnded = 0;
};

}  // namespace QMX
