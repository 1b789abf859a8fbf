#pragma once
// The rewarded placement's ad manager, and its queued variant for mediators
// whose rewarded provider loads one ad at a time: among the rewarded
// placements of one service only the head of the service's queue waits and
// fetches; a placement whose fetch failed goes to the back.
#include "ads_analytics/AdManagerBase.h"

namespace QMX {

class AdManagerRewarded : public AdManagerBase {
public:
    AdManagerRewarded(const AdPlacementData& data, QMXAdsService& service);

protected:
    AdManagerRewarded(const AdPlacementData& data, QMXAdsService& service, const QLogPrefix& prefix);
};

class AdManagerRewardedQueue final : public AdManagerRewarded {
public:
    AdManagerRewardedQueue(const AdPlacementData& data, QMXAdsService& service);

    // Waits for its turn unless it is the head of the queue.
    void StartFetching() override;
    // Starts fetching unless a fetch is under way.
    void TryFetch();

protected:
    void HandleFetched(const AdCallback& callbackData) override;
};

}  // namespace QMX
