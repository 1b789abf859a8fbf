#pragma once
// Configuration asset types used by the framework tests (registered in ConfigTestTypes.cpp).
#include <string>
#include <vector>

#include "framework/FeatureConfigBase.h"

namespace QMX::test {

class TestFeatureConfig : public FeatureConfigBase {
    ENGINE_TYPE(TestFeatureConfig, FeatureConfigBase)

public:
    static void Reflect(engine::TypeBuilder<TestFeatureConfig>& b);
    void ValidateConfig() override { ++validations; }
    void set_configId(std::string id) { configId = std::move(id); }

    int level = 0;
    std::string label = "initial";
    std::vector<int> list{7};
    int validations = 0;
};

class TestFeatureSubConfig : public TestFeatureConfig {
    ENGINE_TYPE(TestFeatureSubConfig, TestFeatureConfig)
};

class TestOtherConfig : public FeatureConfigBase {
    ENGINE_TYPE(TestOtherConfig, FeatureConfigBase)
};

class TestDisabledConfig : public FeatureConfigBase {
    ENGINE_TYPE(TestDisabledConfig, FeatureConfigBase)
};

// Registered, but no asset of it exists anywhere.
class TestMissingConfig : public FeatureConfigBase {
    ENGINE_TYPE(TestMissingConfig, FeatureConfigBase)
};

}  // namespace QMX::test
