#pragma once
// The mediation provider's configuration asset: the ads provider settings plus
// the mediated networks' start-up ids and the debug builds' test devices.
#include <string>
#include <vector>

#include "ads_analytics/AdsProviderConfig.h"

namespace QMX {

class AdMobProviderConfig final : public AdsProviderConfig {
    ENGINE_TYPE(AdMobProviderConfig, AdsProviderConfig)

public:
    AdMobProviderConfig() {
        useEditorMockProvider = true;
        packageName = ManifestPackageName;
    }
    static void Reflect(engine::TypeBuilder<AdMobProviderConfig>& b);

    const std::string& AppLovinSdkKey() const { return appLovinSdkKey; }
    const std::string& MoPubAppId() const { return moPub.Value(); }
    const std::string& OguryAppId() const { return ogury.Value(); }
    const std::vector<std::string>& TestDevices() const { return testDevices; }
    const std::string& AppIdForManifest() const { return appId.Value(); }
    static constexpr const char* AndroidManifestTemplatePath = "Assets/Plugins/Android/AdsAdMob/AndroidManifestTemplate.xml";
    static constexpr const char* ManifestPackageName = "AdsAdMobMediation";

    void RegisterManualInitializers() override;

    bool iOSPauseAppDuringAdPlay = true;
    // A per-install setting, never shipped: empty unless set.
    std::string appLovinSdkKey;
    ApplicationIdentifier moPub;
    ApplicationIdentifier ogury;
    std::vector<std::string> testDevices;
};

}  // namespace QMX
