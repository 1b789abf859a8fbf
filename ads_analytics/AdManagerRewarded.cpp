/*
 * Supplies the shared ad manager with the rewarded-format calls and, for the queued kind, holds a
 * fetch back until the service grants the turn. StartFetching marks the placement as waiting and
 * then asks the service; TryFetch makes the same request again later; HandleFetched gives the turn
 * up before the base manager handles the result.
 */
#include "ads_analytics/AdManagerRewarded.h"

#include "ads_analytics/QAdsManager.h"
#include "ads_analytics/QMXAdsService.h"

namespace QMX {

namespace {
const QLogPrefix& RewardedPrefix() {
    static const QLogPrefix prefix{QAdsManager::LogPrefix(), "AdManagerRewarded"};
    return prefix;
}
const QLogPrefix& QueuePrefix() {
    static const QLogPrefix prefix{QAdsManager::LogPrefix(), "AdManagerRewardedQueue"};
    return prefix;
}
}  // namespace

AdManagerRewarded::AdManagerRewarded(const AdPlacementData& data, QMXAdsService& service)
    : AdManagerRewarded(data, service, RewardedPrefix()) {}

AdManagerRewarded::AdManagerRewarded(const AdPlacementData& data, QMXAdsService& service, const QLogPrefix& prefix)
    : AdManagerBase(data, service,
                    FormatCalls{&IAdMediation::OnRewardedFetched, &IAdMediation::OnRewardedEnded, &IAdMediation::FetchRewarded,
                                &IAdMediation::ShowRewarded, &IAdMediation::IsRewardedReady, true},
                    prefix) {}

AdManagerRewardedQueue::AdManagerRewardedQueue(const AdPlacementData& data, QMXAdsService& service)
    : AdManagerRewarded(data, service, QueuePrefix()) {}

void AdManagerRewardedQueue::StartFetching() {
    adStatus = AdStatus::WaitingForFetch;
    if (adsService.CanFetchRewardedAd(MainPlacementId())) AdManagerRewarded::StartFetching();
}

void AdManagerRewardedQueue::TryFetch() {
    if (adStatus != AdStatus::Fetching) StartFetching();
}

void AdManagerRewardedQueue::HandleFetched(const AdCallback& callbackData) {
    if (callbackData.PlacementId != MainPlacementId()) return;
    // Holds this manager until the method returns, even if the calls below drop the other
    // references to it.
    const auto keepAlive = shared_from_this();
    // The status has to leave Fetching before the removal, because TryFetch ignores a placement
    // that is still Fetching.
    adStatus = AdStatus::WaitingForFetch;
    adsService.RemoveFromRewardedAdQueue(MainPlacementId());
    AdManagerRewarded::HandleFetched(callbackData);
}

}  // namespace QMX
