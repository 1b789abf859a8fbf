/*
 * Shows one banner view at a time and turns the view's events into callback events. Each accepted
 * Show replaces the old view with a new one, subscribes to it, and starts the load; the posted
 * listener work then moves bannerStatus from Loading to Loaded, or back to None on failure. That
 * status decides which later events count: Show is refused while a load runs, and a load that
 * finishes after Hide is ignored.
 */
#include "ads_analytics/AdMobBannerProvider.h"

#include <sstream>

#include "framework/QLog.h"

namespace QMX {

namespace sdk = platform::ads;

std::optional<sdk::AdPosition> BannerPositionExtensions::ToAdMobBannerPosition(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopLeft: return sdk::AdPosition::TopLeft;
        case BannerPosition::TopCenter: return sdk::AdPosition::Top;
        case BannerPosition::TopRight: return sdk::AdPosition::TopRight;
        case BannerPosition::Centered: return sdk::AdPosition::Center;
        case BannerPosition::BottomLeft: return sdk::AdPosition::BottomLeft;
        case BannerPosition::BottomCenter: return sdk::AdPosition::Bottom;
        case BannerPosition::BottomRight: return sdk::AdPosition::BottomRight;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; every
    // listed position has returned above.
    const std::string texts[] = {std::to_string(static_cast<int>(position))};
    QLog::LogError(AdMobProviderBase::LogPrefix(), QLogs::Format("Given banner position {0} is not defined", texts, 1));
    return std::nullopt;
}

// The default branch serves SmartBanner and also any value outside the list, so the result is
// always a usable size.
sdk::BannerSize AdMobBannerProvider::ToSdkSize(AdMobBannerAdSize size) {
    switch (size) {
        case AdMobBannerAdSize::Banner: return sdk::BannerSize::Banner;
        case AdMobBannerAdSize::MediumRectangle: return sdk::BannerSize::MediumRectangle;
        case AdMobBannerAdSize::IABBanner: return sdk::BannerSize::IABBanner;
        case AdMobBannerAdSize::Leaderboard: return sdk::BannerSize::Leaderboard;
        case AdMobBannerAdSize::FullWidth: return sdk::BannerSize::AdaptiveFullWidth;
        default: return sdk::BannerSize::SmartBanner;
    }
}

// Stops the view from calling listeners that capture this provider, since other owners may keep
// the view alive longer. Work already posted is dropped through the m_alive token.
AdMobBannerProvider::~AdMobBannerProvider() {
    if (banner) banner->ClearListeners();
}

bool AdMobBannerProvider::Show(BannerPosition position) {
    const AdPlacementData* data = PlacementFor(PlacementType::Banner);
    return data && Show(*data, position);
}

bool AdMobBannerProvider::Show(const std::string& placementId, BannerPosition position) {
    const AdPlacementData* data = PlacementFor(placementId);
    return data && Show(*data, position);
}

bool AdMobBannerProvider::Show(const AdPlacementData& data, BannerPosition position) {
    // A second Show during a load returns false and leaves the first one running.
    if (bannerStatus == BannerLoadingStatus::Loading || !baseProvider->IsInitialized()) return false;
    QLog::Log(logPrefix, "Show Banner ad with placementId: " + data.placementId);
    const std::optional<sdk::AdPosition> sdkPosition = BannerPositionExtensions::ToAdMobBannerPosition(position);
    // Checked before the old view is touched, so an undefined position leaves the current banner
    // on screen.
    if (!sdkPosition) return false;
    if (banner) {
        // Listeners go first, so that destroying the old view cannot report events for a banner
        // being replaced.
        UnsubscribeBanner();
        banner->Destroy();
    }
    // The placement and the Loading status are stored before LoadAd, because the listeners' work
    // reads both: the failure handler, for one, ignores anything that arrives outside Loading.
    lastShownBannerData = data;
    bannerStatus = BannerLoadingStatus::Loading;
    banner = sdk::BannerView::Create(data.AppId(), ToSdkSize(bannerSize), *sdkPosition);
    SubscribeBanner();
    banner->LoadAd(baseProvider->CreateRequest());
    banner->ShowBanner();
    return true;
}

void AdMobBannerProvider::Hide() {
    QLog::Log(logPrefix, "Hide banner ad");
    if (bannerStatus != BannerLoadingStatus::None && banner) banner->Hide();
    // None also makes a load still in progress end silently: the loaded and failedToLoad work both
    // return early on it. The view is kept, and the next Show destroys it.
    bannerStatus = BannerLoadingStatus::None;
}

// Falls back to height 0 without a view and to an empty placement id before the first accepted
// Show.
BannerCallbackData AdMobBannerProvider::BuildCallbackData() const {
    return BannerCallbackData(ProviderId(), banner ? banner->GetHeightInPixels() : 0.f,
                              lastShownBannerData ? lastShownBannerData->placementId : std::string());
}

void AdMobBannerProvider::UnsubscribeBanner() {
    if (!banner) {
        QLog::LogError(logPrefix, "Failed to unsubscribe banner callbacks!");
        return;
    }
    banner->ClearListeners();
}

void AdMobBannerProvider::SubscribeBanner() {
    if (!banner) {
        QLog::LogError(logPrefix, "Failed to subscribe banner callbacks!");
        return;
    }
    // The listeners run on the SDK's thread and only post; the work reads the current view.
    const std::weak_ptr<int> alive = m_alive;
    sdk::AdListeners l;
    l.loaded = [this, alive] {
        PostIf(alive, [this] {
            const float height = banner ? banner->GetHeightInPixels() : 0.f;
            if (bannerStatus == BannerLoadingStatus::None) return;
            // Once Loaded, a further load event is reported only if the height changed. With 50
            // stored, another 50 is ignored and 90 raises m_shown again; after a new Show the
            // status is Loading, so even an unchanged 50 is reported.
            if (bannerStatus != BannerLoadingStatus::Loading && height == lastBannerHeight) return;
            std::ostringstream text;
            text << height;
            const std::string texts[] = {text.str()};
            QLog::Log(logPrefix, QLogs::Format("Banner ad loaded, height: ${0}", texts, 1));
            lastBannerHeight = height;
            bannerStatus = BannerLoadingStatus::Loaded;
            m_shown.Invoke(BuildCallbackData());
        });
    };
    l.failedToLoad = [this, alive](const std::string& message) {
        PostIf(alive, [this, message] {
            // An error that comes after the banner has loaded, or after Hide, changes nothing and
            // raises no event.
            if (bannerStatus != BannerLoadingStatus::Loading) return;
            bannerStatus = BannerLoadingStatus::None;
            QLog::LogWarning(logPrefix, "Failed to load banner ad with error: " + message);
            m_failed.Invoke(BuildCallbackData());
        });
    };
    l.opening = [this, alive] {
        PostIf(alive, [this] {
            QLog::Log(logPrefix, "Banner ad clicked");
            m_clicked.Invoke(BuildCallbackData());
        });
    };
    l.closed = [this, alive] {
        PostIf(alive, [this] {
            QLog::Log(logPrefix, "Banner closed");
            m_hidden.Invoke(BuildCallbackData());
        });
    };
    l.leavingApplication = [this, alive] { PostIf(alive, [this] { QLog::Log(logPrefix, "Leaving app by click on Banner ad"); }); };
    l.paid = [this, alive](const sdk::AdValue& value) {
        PostIf(alive, [this, value] {
            std::optional<std::string> placement;
            if (lastShownBannerData) placement = lastShownBannerData->placementId;
            baseProvider->HandleAdPaidEvent(PlacementType::Banner, placement, banner ? banner->MediationAdapterClassName() : "",
                                            value);
        });
    };
    banner->SetListeners(std::move(l));
}

}  // namespace QMX
