#pragma once
// Configuration of one framework feature, and of features whose keys the build
// writes into the Android manifest.
#include <functional>
#include <string>

#include "framework/AbstractConfig.h"

namespace QMX {

class FeatureConfigBase : public AbstractConfig {
    ENGINE_TYPE(FeatureConfigBase, AbstractConfig)

public:
    // Receives the callback to call when the initialisation has finished.
    using InitCall = std::function<void(std::function<void()>)>;

    static void Reflect(engine::TypeBuilder<FeatureConfigBase>& b);

    // When false the feature does not start itself at load.
    bool AutoInit() const { return autoInit; }

    // Manual initialiser lists belong to editor tooling: registering does nothing at run time.
    virtual void RegisterManualInitializers() {}
    void AddManualInitializer(const std::string& /*uniqueName*/, std::function<void()> /*action*/) {}
    void AddManualSynchronousInitializer(const std::string& /*uniqueName*/, InitCall /*call*/) {}

protected:
    FeatureConfigBase() = default;

    bool autoInit = true;
};

class AndroidManifestKeysConfig : public FeatureConfigBase {
    ENGINE_TYPE(AndroidManifestKeysConfig, FeatureConfigBase)

public:
    static void Reflect(engine::TypeBuilder<AndroidManifestKeysConfig>& b);

    const std::string& PackageName() const { return packageName; }
    bool AutoUpdateAndroidManifest() const { return autoUpdateAndroidManifest; }

protected:
    AndroidManifestKeysConfig() = default;

    std::string packageName;
    bool autoUpdateAndroidManifest = false;
};

}  // namespace QMX
