#pragma once
// The banner placement's ad manager. Until banners land it fetches like the
// other formats (the mediation answers a banner fetch at once) but shows
// nothing: every show is answered Failed at once.
#include "ads_analytics/AdManagerBase.h"

namespace QMX {

class AdManagerBanner final : public AdManagerBase {
public:
    AdManagerBanner(const AdPlacementData& data, QMXAdsService& service);

    void ShowAd(AdResultCallback resultCallback, const std::string& alternativeAdPlacement) override;
};

}  // namespace QMX
