/*
 * Holds the outcome of one ad event: its placement, the mediation and adapter behind it, the
 * result and a height in pixels. The shorter constructors delegate to the five-argument one,
 * filling in an empty adapter id, AdResult::None or height 0 for what the caller leaves out.
 */
#pragma once
// The record every mediation event carries to the ad managers.
#include <string>

#include "ads_analytics/AdTypes.h"
#include "ads_analytics/QAdsUtils.h"

namespace QMX {

struct AdCallback {
    AdCallback(std::string placementId, std::string mediationId)
        : AdCallback(std::move(placementId), std::move(mediationId), "", AdResult::None, 0.f) {}
    AdCallback(std::string placementId, std::string mediationId, AdResult adResult)
        : AdCallback(std::move(placementId), std::move(mediationId), "", adResult, 0.f) {}
    AdCallback(std::string placementId, std::string mediationId, std::string adapterId, AdResult adResult)
        : AdCallback(std::move(placementId), std::move(mediationId), std::move(adapterId), adResult, 0.f) {}
    AdCallback(std::string placementId, std::string mediationId, AdResult adResult, float heightInPx)
        : AdCallback(std::move(placementId), std::move(mediationId), "", adResult, heightInPx) {}
    // The placement comes before the mediation here, while AdManagerCallback takes the provider
    // first; both are strings, so swapped arguments still compile.
    AdCallback(std::string placementId, std::string mediationId, std::string adapterId, AdResult adResult, float heightInPx)
        : PlacementId(std::move(placementId)),
          MediationId(std::move(mediationId)),
          AdapterId(std::move(adapterId)),
          HeightInPx(heightInPx),
          Result(adResult) {}

    // Computed when read, from the device's density.
    float HeightInDp() const { return QAdsUtils::ConvertPixelsToDp(HeightInPx); }

    std::string PlacementId;
    std::string MediationId;
    std::string AdapterId;
    float HeightInPx = 0.f;
    AdResult Result = AdResult::None;
};

}  // namespace QMX
