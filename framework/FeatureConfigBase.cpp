/*
 * Registers the two configuration bases with the engine's reflection and binds their fields to
 * text names, which do not follow a rename of the C++ member.
 */
#include "framework/FeatureConfigBase.h"

namespace QMX {

void FeatureConfigBase::Reflect(engine::TypeBuilder<FeatureConfigBase>& b) {
    b.field("autoInit", &FeatureConfigBase::autoInit);
}
ENGINE_REGISTER(FeatureConfigBase);

void AndroidManifestKeysConfig::Reflect(engine::TypeBuilder<AndroidManifestKeysConfig>& b) {
    b.field("packageName", &AndroidManifestKeysConfig::packageName)
        .field("autoUpdateAndroidManifest", &AndroidManifestKeysConfig::autoUpdateAndroidManifest);
}
ENGINE_REGISTER(AndroidManifestKeysConfig);

}  // namespace QMX
