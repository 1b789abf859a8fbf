/*
 * Exposes the consent dialog's settings to the engine under their field names and registers the
 * step that starts the consent flow.
 */
#include "framework/GDPRConfig.h"

#include "framework/QGenericGDPR.h"

namespace QMXEXT {

void GDPRConfig::Reflect(engine::TypeBuilder<GDPRConfig>& b) {
    b.field("dialogTemplate", &GDPRConfig::dialogTemplate)
        .field("gdprCustomPlayerPrefsKey", &GDPRConfig::gdprCustomPlayerPrefsKey)
        .field("personalizedAdsCustomPlayerPrefsKey", &GDPRConfig::personalizedAdsCustomPlayerPrefsKey)
        .field("destroyOnAccept", &GDPRConfig::destroyOnAccept)
        .field("enableCountryCheck", &GDPRConfig::enableCountryCheck)
        .field("defaultPersonalizedAdsValue", &GDPRConfig::defaultPersonalizedAdsValue)
        .field("showForCountries", &GDPRConfig::showForCountries)
        .field("enableTranslation", &GDPRConfig::enableTranslation);
}
ENGINE_REGISTER(GDPRConfig);

// Acceptance is checked when the initializer runs, not when it is registered, so a policy accepted
// in between still skips Initialize.
void GDPRConfig::RegisterManualInitializers() {
    AddManualInitializer("GenericGDPR", [] {
        if (!QGenericGDPR::IsPolicyAccepted()) QGenericGDPR::Initialize();
    });
}

}  // namespace QMXEXT
