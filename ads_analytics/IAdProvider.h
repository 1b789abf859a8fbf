#pragma once
// What the ads facade needs of an ad provider, per format. Interstitial and
// rewarded providers have one shape (IFullscreenAdProvider); their own
// interfaces only name its events after the format.
#include <string>

#include "ads_analytics/AdTypes.h"
#include "engine/Event.h"

namespace QMX {

using AdCallbackEvent = engine::Event<const IAdCallbackData&>;
using BannerCallbackEvent = engine::Event<const IBannerCallbackData&>;

class IAdProvider {
public:
    virtual ~IAdProvider() = default;
    virtual std::string ProviderId() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool Init() = 0;
    virtual void CollectSensitiveData(bool consent) = 0;
};

class IBannerAdProvider : public IAdProvider {
public:
    virtual BannerCallbackEvent& OnBannerShown() = 0;
    virtual BannerCallbackEvent& OnBannerFailed() = 0;
    virtual BannerCallbackEvent& OnBannerClicked() = 0;
    virtual BannerCallbackEvent& OnBannerHidden() = 0;
    virtual bool Show(BannerPosition position) = 0;
    virtual bool Show(const std::string& placementId, BannerPosition position) = 0;
    virtual void Hide() = 0;
};

class IFullscreenAdProvider : public virtual IAdProvider {
public:
    virtual AdCallbackEvent& OnEnded() = 0;
    virtual AdCallbackEvent& OnFetched() = 0;
    virtual AdCallbackEvent& OnClicked() = 0;
    // True when the show started; the outcome comes on OnEnded.
    virtual bool Show() = 0;
    virtual bool Show(const std::string& placementId) = 0;
    virtual bool IsReady() = 0;
    virtual bool IsReady(const std::string& placementId) = 0;
    // The outcome comes on OnFetched.
    virtual void Fetch() = 0;
    virtual void Fetch(const std::string& placementId) = 0;
};

class IInterstitialAdProvider : public virtual IFullscreenAdProvider {
public:
    AdCallbackEvent& OnInterstitialEnded() { return OnEnded(); }
    AdCallbackEvent& OnInterstitialFetched() { return OnFetched(); }
    AdCallbackEvent& OnInterstitialClicked() { return OnClicked(); }
};

class IRewardedAdProvider : public virtual IFullscreenAdProvider {
public:
    AdCallbackEvent& OnRewardedEnded() { return OnEnded(); }
    AdCallbackEvent& OnRewardedFetched() { return OnFetched(); }
    AdCallbackEvent& OnRewardedClicked() { return OnClicked(); }
};

}  // namespace QMX
