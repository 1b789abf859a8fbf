/*
 * Exposes the provider's own settings to the engine's reflection and registers the start-up step
 * that launches the mediation.
 */
#include "ads_analytics/AdMobProviderConfig.h"

#include "ads_analytics/QAdsAdMobMediation.h"

namespace QMX {

// Only members listed here are reflected by this type, so a new setting needs its own line.
void AdMobProviderConfig::Reflect(engine::TypeBuilder<AdMobProviderConfig>& b) {
    b.field("iOSPauseAppDuringAdPlay", &AdMobProviderConfig::iOSPauseAppDuringAdPlay)
        .field("appLovinSdkKey", &AdMobProviderConfig::appLovinSdkKey)
        .field("moPub", &AdMobProviderConfig::moPub)
        .field("ogury", &AdMobProviderConfig::ogury)
        .field("testDevices", &AdMobProviderConfig::testDevices);
}
ENGINE_REGISTER(AdMobProviderConfig);

void AdMobProviderConfig::RegisterManualInitializers() { AddManualInitializer("QAds AdMob", [] { QAdsAdMobMediation::Init(); }); }

}  // namespace QMX
