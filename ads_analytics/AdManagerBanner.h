#pragma once
// The banner placement's ad manager. A banner's fetch is answered at once by
// the mediation (it loads only when shown); a show keeps the manager Showing
// while the banner is up; a persistent banner is shown again by itself after
// a failure or a hide's refetch.
#include "ads_analytics/AdManagerBase.h"

namespace QMX {

class AdManagerBanner final : public AdManagerBase {
public:
    AdManagerBanner(const AdPlacementData& data, QMXAdsService& service);

    void ShowAd(AdResultCallback resultCallback, const std::string& alternativeAdPlacement) override;
    // Hides a banner that is up and fetches again.
    void StartFetching() override;
    void UnsubscribeFromEvents() override;
    void HideBanner();
    void ShowBannerPersistent(const std::string& placementId);

    bool DidFetchBanner() const { return didFetchBanner; }
    bool IsFetchingBanner() const { return isFetchingBanner; }
    bool TryShowBannerPersistent() const { return tryShowBannerPersistent; }
    void SetTryShowBannerPersistent(bool persistent) { tryShowBannerPersistent = persistent; }

protected:
    void SubscribeToEvents() override;
    void HandleFetched(const AdCallback& callbackData) override;

private:
    void HandleShown(const AdCallback& callbackData);
    void HandleHidden(const AdCallback& callbackData);

    bool didFetchBanner = false;
    bool isFetchingBanner = false;
    bool tryShowBannerPersistent = false;
    engine::EventToken m_shownToken = 0, m_hiddenToken = 0;
};

}  // namespace QMX
