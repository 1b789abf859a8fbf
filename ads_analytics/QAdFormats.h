#pragma once
// The ads facade's sub-facades, one per format (QAds::Banner, ::Interstitial,
// ::Rewarded). Each forwards to the service and re-raises the events of the
// provider the service holds for its format; registering again moves the
// subscriptions to the new provider.
#include <memory>
#include <string>

#include "ads_analytics/IAdProvider.h"

namespace QMX {

class AdsService;

class QBanner {
public:
    explicit QBanner(AdsService& service) : m_service(service) {}
    ~QBanner();
    QBanner(const QBanner&) = delete;
    QBanner& operator=(const QBanner&) = delete;

    AdsService& RegisterAdProvider(std::shared_ptr<IBannerAdProvider> provider);
    bool Show(BannerPosition position);
    bool Show(const std::string& placementId, BannerPosition position);
    void Hide();
    // "UNKNOWN" while no provider is registered.
    std::string GetAdProviderName() const;

    BannerCallbackEvent OnShown, OnFailed, OnClicked, OnHidden;

private:
    void Leave();

    AdsService& m_service;
    std::shared_ptr<IBannerAdProvider> m_joined;
    engine::EventToken m_shown = 0, m_failed = 0, m_clicked = 0, m_hidden = 0;
};

// Interstitial and rewarded sub-facades differ only in the service calls of their format.
class QFullscreenAd {
public:
    ~QFullscreenAd();
    QFullscreenAd(const QFullscreenAd&) = delete;
    QFullscreenAd& operator=(const QFullscreenAd&) = delete;

    // True when the show started.
    bool TryShow();
    bool TryShow(const std::string& placementId);
    bool IsReady();
    bool IsReady(const std::string& placementId);
    void Fetch();
    void Fetch(const std::string& placementId);
    // "UNKNOWN" while no provider is registered.
    std::string GetAdProviderName() const;

    AdCallbackEvent OnEnded, OnClicked, OnFetched;

protected:
    QFullscreenAd(AdsService& service, bool rewarded) : m_service(service), m_rewarded(rewarded) {}
    // Leaves the previous provider's events and joins those of the service's current one.
    void Join(std::shared_ptr<IFullscreenAdProvider> provider);

    AdsService& m_service;

private:
    void Leave();
    void AdEnded(const IAdCallbackData& data) { OnEnded.Invoke(data); }
    void AdFetched(const IAdCallbackData& data) { OnFetched.Invoke(data); }
    void AdClicked(const IAdCallbackData& data) { OnClicked.Invoke(data); }

    bool m_rewarded;
    std::shared_ptr<IFullscreenAdProvider> m_joined;
    engine::EventToken m_ended = 0, m_fetched = 0, m_clickedToken = 0;
};

class QInterstitial final : public QFullscreenAd {
public:
    explicit QInterstitial(AdsService& service) : QFullscreenAd(service, false) {}
    AdsService& RegisterAdProvider(std::shared_ptr<IInterstitialAdProvider> provider);
};

class QRewarded final : public QFullscreenAd {
public:
    explicit QRewarded(AdsService& service) : QFullscreenAd(service, true) {}
    AdsService& RegisterAdProvider(std::shared_ptr<IRewardedAdProvider> provider);
};

}  // namespace QMX
