#pragma once
// The banner provider over the ad-mediation SDK: one banner view at a time,
// its size and screen position settings, and the view's events turned into
// the facade's banner events on the main thread.
#include <memory>
#include <optional>

#include "ads_analytics/AdMobProviders.h"

namespace QMX {

enum class AdMobBannerAdSize { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4, FullWidth = 5 };

struct BannerPositionExtensions {
    // Empty, with the error "Given banner position {0} is not defined", for a value outside the list.
    static std::optional<platform::ads::AdPosition> ToAdMobBannerPosition(BannerPosition position);
};

class AdMobBannerProvider final : public AdMobAdProvider, public IBannerAdProvider {
public:
    enum class BannerLoadingStatus { None = 0, Loading = 1, Loaded = 2 };

    AdMobBannerProvider(std::shared_ptr<AdMobProviderBase> base, AdMobBannerAdSize size)
        : AdMobAdProvider(std::move(base), "AdMobBannerProvider"), bannerSize(size) {}
    ~AdMobBannerProvider() override;

    std::string ProviderId() const override { return AdMobAdProvider::ProviderId(); }
    bool IsInitialized() const override { return AdMobAdProvider::IsInitialized(); }
    bool Init() override { return AdMobAdProvider::Init(); }
    void CollectSensitiveData(bool c) override { AdMobAdProvider::CollectSensitiveData(c); }

    BannerCallbackEvent& OnBannerShown() override { return m_shown; }
    BannerCallbackEvent& OnBannerFailed() override { return m_failed; }
    BannerCallbackEvent& OnBannerClicked() override { return m_clicked; }
    BannerCallbackEvent& OnBannerHidden() override { return m_hidden; }
    bool Show(BannerPosition position) override;
    bool Show(const std::string& placementId, BannerPosition position) override;
    bool Show(const AdPlacementData& data, BannerPosition position);
    void Hide() override;

    void SetBannerSize(AdMobBannerAdSize size) { bannerSize = size; }
    AdMobBannerAdSize BannerSize() const { return bannerSize; }
    BannerLoadingStatus Status() const { return bannerStatus; }
    const std::shared_ptr<platform::ads::BannerView>& View() const { return banner; }

    static platform::ads::BannerSize ToSdkSize(AdMobBannerAdSize size);

private:
    void SubscribeBanner();
    void UnsubscribeBanner();
    BannerCallbackData BuildCallbackData() const;

    BannerCallbackEvent m_shown, m_failed, m_clicked, m_hidden;
    std::shared_ptr<platform::ads::BannerView> banner;
    std::optional<AdPlacementData> lastShownBannerData;
    float lastBannerHeight = 0.f;
    AdMobBannerAdSize bannerSize = AdMobBannerAdSize::SmartBanner;
    BannerLoadingStatus bannerStatus = BannerLoadingStatus::None;
};

}  // namespace QMX
