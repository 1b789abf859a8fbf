#pragma once
// Settings of the consent dialog (QMXConfigs/GDPRConfig).
#include <string>

#include "engine/GameObject.h"
#include "framework/FeatureConfigBase.h"

namespace QMXEXT {

class GDPRConfig : public QMX::FeatureConfigBase {
    ENGINE_TYPE(GDPRConfig, QMX::FeatureConfigBase)

public:
    static void Reflect(engine::TypeBuilder<GDPRConfig>& b);

    // Its root carries a GDPRView.
    engine::Ref<engine::GameObject> dialogTemplate;
    // Legacy keys: an integer above 0 under them counts as an earlier acceptance.
    std::string gdprCustomPlayerPrefsKey;
    std::string personalizedAdsCustomPlayerPrefsKey;
    bool destroyOnAccept = true;
    bool enableCountryCheck = false;
    // Ads consent given when the dialog is skipped for the country.
    bool defaultPersonalizedAdsValue = false;
    // Upper-case two-letter codes joined by commas.
    std::string showForCountries =
        "AT,BE,BG,HR,CY,CZ,DK,EE,FI,FR,DE,GR,HU,IE,IT,LV,LT,LU,MT,NL,PT,RO,SK,SI,ES,SE,GB,GF,GP,MQ,ME,YT,RE,MF,GI,AX,PM,"
        "GL,BL,SX,AW,CW,WF,PF,NC,TF,AI,BM,IO,VG,KY,FK,MS,PN,SH,GS,TC,AD,LI,MC,SM,VA,JE,GG,GI,CH,PL";
    bool enableTranslation = true;

    engine::GameObject* DialogTemplate() const { return dialogTemplate.get(); }
    const std::string& CustomGDPRKey() const { return gdprCustomPlayerPrefsKey; }
    const std::string& CustomPersonalizedAdsKey() const { return personalizedAdsCustomPlayerPrefsKey; }
    bool DestroyOnAccept() const { return destroyOnAccept; }
    bool EnableCountryCheck() const { return enableCountryCheck; }
    bool DefaultPersonalizedAdsValue() const { return defaultPersonalizedAdsValue; }
    const std::string& ShowForCountries() const { return showForCountries; }
    bool IsTranslationEnabled() const { return enableTranslation; }

    void RegisterManualInitializers() override;
};

}  // namespace QMXEXT
