#include "ads_analytics/AdManagerBanner.h"

#include "ads_analytics/QAdsManager.h"
#include "foundation/Placeholder.h"

namespace QMX {

namespace {
const QLogPrefix& Prefix() {
    static const QLogPrefix prefix{QAdsManager::LogPrefix(), "AdManagerBanner"};
    return prefix;
}
}  // namespace

AdManagerBanner::AdManagerBanner(const AdPlacementData& data, QMXAdsService& service)
    : AdManagerBase(data, service,
                    FormatCalls{&IAdMediation::OnBannerFetched, nullptr, &IAdMediation::FetchBanner, &IAdMediation::ShowBanner,
                                &IAdMediation::IsBannerReady, false},
                    Prefix()) {}

void AdManagerBanner::ShowAd(AdResultCallback resultCallback, const std::string&) {
    placeholder::NotBuilt("AdManagerBanner::ShowAd (no banner is shown)");
    adStatus = AdStatus::Showing;
    showResponseCallbacks = std::move(resultCallback);
    shownPlacementId = MainPlacementId();
    AdEnded(AdResult::Failed);
}

}  // namespace QMX
