#pragma once
// Settings of remote configuration (QMXConfigs/FirebaseRemoteConfigsConfig).
#include "framework/FeatureConfigBase.h"

namespace QMX {

class FirebaseRemoteConfigsConfig : public FeatureConfigBase {
    ENGINE_TYPE(FirebaseRemoteConfigsConfig, FeatureConfigBase)

public:
    static void Reflect(engine::TypeBuilder<FirebaseRemoteConfigsConfig>& b);
    void RegisterManualInitializers() override;

    bool enableInEditor = true;
    // Values younger than this are not fetched again.
    int cacheExpirationInSeconds = 3600;
};

// A configuration asset for trying remote values; nothing reads it.
class TestRemoteConfig : public AbstractConfig {
    ENGINE_TYPE(TestRemoteConfig, AbstractConfig)

public:
    static void Reflect(engine::TypeBuilder<TestRemoteConfig>& b);

    bool testBool1 = false;
    bool testBool2 = false;
    int testInteger = 0;
    std::string testString;
    std::vector<float> testArray;
};

}  // namespace QMX
