#pragma once
// The ads facade's service: holds one provider per format and forwards every
// show, readiness and fetch call to it. Inside the editor, with the provider
// asset's switch on, the editor mock of each format takes the given
// provider's place. One per process, created by QAds.
#include <functional>
#include <memory>
#include <string>

#include "ads_analytics/IAdProvider.h"
#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class AdsProviderConfig;

class IAdsService {
public:
    virtual ~IAdsService() = default;
    virtual bool IsServiceInitialized() const = 0;
    virtual std::shared_ptr<IBannerAdProvider> BannerAdProvider() const = 0;
    virtual void SetBannerAdProvider(std::shared_ptr<IBannerAdProvider> provider) = 0;
    virtual std::shared_ptr<IInterstitialAdProvider> InterstitialAdProvider() const = 0;
    virtual void SetInterstitialAdProvider(std::shared_ptr<IInterstitialAdProvider> provider) = 0;
    virtual std::shared_ptr<IRewardedAdProvider> RewardedAdProvider() const = 0;
    virtual void SetRewardedAdProvider(std::shared_ptr<IRewardedAdProvider> provider) = 0;
    virtual void CollectSensitiveData(bool consent) = 0;
    virtual bool ShowBanner(BannerPosition position) = 0;
    virtual bool ShowBanner(const std::string& placementId, BannerPosition position) = 0;
    virtual void HideBanner() = 0;
    virtual bool TryShowInterstitial() = 0;
    virtual bool TryShowInterstitial(const std::string& placementId) = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsInterstitialReady(const std::string& placementId) = 0;
    virtual void FetchInterstitial() = 0;
    virtual void FetchInterstitial(const std::string& placementId) = 0;
    virtual bool TryShowRewarded() = 0;
    virtual bool TryShowRewarded(const std::string& placementId) = 0;
    virtual bool IsRewardedReady() = 0;
    virtual bool IsRewardedReady(const std::string& placementId) = 0;
    virtual void FetchRewarded() = 0;
    virtual void FetchRewarded(const std::string& placementId) = 0;
    // Called by a provider once its SDK has started.
    virtual void ServiceInitialized() = 0;
    virtual void RegisterToInitializationEvent(std::function<void()> callback) = 0;
};

class AdsService final : public IAdsService {
public:
    static const QLogPrefix& LogPrefix();
    // The first loaded provider asset, or null.
    static AdsProviderConfig* GetAdsProviderConfig();

    bool IsServiceInitialized() const override { return isServiceInitialized; }
    std::shared_ptr<IBannerAdProvider> BannerAdProvider() const override { return m_banner; }
    void SetBannerAdProvider(std::shared_ptr<IBannerAdProvider> provider) override;
    std::shared_ptr<IInterstitialAdProvider> InterstitialAdProvider() const override { return m_interstitial; }
    void SetInterstitialAdProvider(std::shared_ptr<IInterstitialAdProvider> provider) override;
    std::shared_ptr<IRewardedAdProvider> RewardedAdProvider() const override { return m_rewarded; }
    void SetRewardedAdProvider(std::shared_ptr<IRewardedAdProvider> provider) override;
    void CollectSensitiveData(bool consent) override;
    bool ShowBanner(BannerPosition position) override;
    bool ShowBanner(const std::string& placementId, BannerPosition position) override;
    void HideBanner() override;
    bool TryShowInterstitial() override;
    bool TryShowInterstitial(const std::string& placementId) override;
    bool IsInterstitialReady() override;
    bool IsInterstitialReady(const std::string& placementId) override;
    void FetchInterstitial() override;
    void FetchInterstitial(const std::string& placementId) override;
    bool TryShowRewarded() override;
    bool TryShowRewarded(const std::string& placementId) override;
    bool IsRewardedReady() override;
    bool IsRewardedReady(const std::string& placementId) override;
    void FetchRewarded() override;
    void FetchRewarded(const std::string& placementId) override;
    void ServiceInitialized() override;
    void RegisterToInitializationEvent(std::function<void()> callback) override;

    // False, with the warning "Provider is not initialized yet!", for a missing provider.
    static bool IsProviderValid(const IAdProvider* provider);

private:
    static bool UseEditorMocks();
    // Stores the given provider, or the format's editor mock in its place; true for the mock.
    template <class Mock, class Provider>
    bool Install(std::shared_ptr<Provider>& slot, std::shared_ptr<Provider> given, const char* format);
    // Starts a stored provider unless it already runs; the format names the error line.
    static void Start(IAdProvider& provider, const char* format);

    std::shared_ptr<IBannerAdProvider> m_banner;
    std::shared_ptr<IInterstitialAdProvider> m_interstitial;
    std::shared_ptr<IRewardedAdProvider> m_rewarded;
    bool isServiceInitialized = false;
    engine::Event<> OnAdsServiceInitialized;
};

}  // namespace QMX
