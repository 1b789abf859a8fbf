/*
 * Registers the ads manager's settings with the engine's reflection and adds QAdsManager::Init as
 * the manual initializer "Ads Manager".
 */
#include "ads_analytics/AdsManagerConfig.h"

#include "ads_analytics/QAdsManager.h"

namespace QMX {

void AdsManagerConfig::Reflect(engine::TypeBuilder<AdsManagerConfig>& b) {
    b.field("fetchShortTimes", &AdsManagerConfig::fetchShortTimes)
        .field("delayBetweenFetchShort", &AdsManagerConfig::delayBetweenFetchShort)
        .field("delayBetweenFetchLong", &AdsManagerConfig::delayBetweenFetchLong)
        .field("adsProvider", &AdsManagerConfig::adsProvider);
}
ENGINE_REGISTER(AdsManagerConfig);

// The lambda captures nothing, so it does not depend on this config object staying alive.
void AdsManagerConfig::RegisterManualInitializers() { AddManualInitializer("Ads Manager", [] { QAdsManager::Init(); }); }

}  // namespace QMX
