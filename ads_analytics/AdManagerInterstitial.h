#pragma once
// The interstitial placement's ad manager.
#include "ads_analytics/AdManagerBase.h"

namespace QMX {

class AdManagerInterstitial final : public AdManagerBase {
public:
    AdManagerInterstitial(const AdPlacementData& data, QMXAdsService& service);
};

}  // namespace QMX
