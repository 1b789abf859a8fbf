#pragma once
// How the ads manager talks to an advertising mediation. Show and fetch
// requests answer later, on the events; the events belong to the interface so
// that every mediation raises the same set.
#include <string>

#include "ads_analytics/AdCallback.h"
#include "ads_analytics/AdsManagerConfig.h"
#include "engine/Event.h"

namespace QMX {

class AdsProviderConfig;

class IAdMediation {
public:
    using AdEvent = engine::Event<const AdCallback&>;

    virtual ~IAdMediation() = default;

    engine::Event<> OnInitialize;
    AdEvent OnBannerFetched, OnBannerShown, OnBannerClicked, OnBannerHidden;
    AdEvent OnInterstitialEnded, OnInterstitialFetched, OnInterstitialClicked;
    AdEvent OnRewardedEnded, OnRewardedFetched, OnRewardedClicked;

    virtual std::string MediationId() = 0;
    virtual bool IsInitialized() = 0;
    // The provider configuration asset in use, or null.
    virtual AdsProviderConfig* GetAdsProviderConfig() = 0;
    virtual AdsMediator AdsMediation() = 0;

    virtual void Init() = 0;
    virtual void CollectSensitiveData(bool consentStatus) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;

    virtual void FetchBanner(const std::string& placementId) = 0;
    virtual bool IsBannerReady(const std::string& placementId) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    virtual void HideBanner(const std::string& placementId) = 0;
    virtual void FetchInterstitial(const std::string& placementId) = 0;
    virtual bool IsInterstitialReady(const std::string& placementId) = 0;
    virtual void ShowInterstitial(const std::string& placementId) = 0;
    virtual void FetchRewarded(const std::string& placementId) = 0;
    virtual void ShowRewarded(const std::string& placementId) = 0;
    virtual bool IsRewardedReady(const std::string& placementId) = 0;
};

}  // namespace QMX
