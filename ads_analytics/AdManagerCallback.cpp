/*
 * Builds the record for a shown banner; the dp height is fixed at construction, whereas AdCallback
 * converts at each read.
 */
#include "ads_analytics/AdManagerCallback.h"

#include "ads_analytics/QAdsUtils.h"

namespace QMX {

AdManagerCallback::AdManagerCallback(std::string providerId, std::string placementId, float heightInPx)
    : m_providerId(std::move(providerId)),
      m_placementId(std::move(placementId)),
      m_heightInPx(heightInPx),
      m_heightInDp(QAdsUtils::ConvertPixelsToDp(heightInPx)),
      m_result(AdResult::Completed) {}

}  // namespace QMX
