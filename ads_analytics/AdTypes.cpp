/*
 * Turns ad outcomes and formats into text and builds the banner record, whose dp height is worked
 * out along with its pixel height.
 */
#include "ads_analytics/AdTypes.h"

#include "ads_analytics/QAdsUtils.h"

namespace QMX {

std::string ToString(AdResult result) {
    switch (result) {
        case AdResult::None: return "None";
        case AdResult::Completed: return "Completed";
        case AdResult::Skipped: return "Skipped";
        case AdResult::Failed: return "Failed";
    }
    // A number outside the enum still gives text: 7 cast to AdResult returns "7". Without a
    // default case, compilers can warn when a new enumerator is not handled.
    return std::to_string(static_cast<int>(result));
}

std::string ToString(PlacementType type) {
    switch (type) {
        case PlacementType::Banner: return "Banner";
        case PlacementType::Interstitial: return "Interstitial";
        case PlacementType::Rewarded: return "Rewarded";
    }
    return std::to_string(static_cast<int>(type));
}

BannerCallbackData::BannerCallbackData(std::string providerId, float heightInPx, std::string placementId)
    : m_providerId(std::move(providerId)),
      m_placementId(std::move(placementId)),
      m_heightInPx(heightInPx),
      m_heightInDp(QAdsUtils::ConvertPixelsToDp(heightInPx)) {}

}  // namespace QMX
