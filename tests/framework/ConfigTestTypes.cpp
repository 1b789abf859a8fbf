/*
 * Registers the five test config types and binds level, label and list by name; the validations
 * counter is left out of the bound fields.
 */
#include "tests/framework/ConfigTestTypes.h"

namespace QMX::test {

void TestFeatureConfig::Reflect(engine::TypeBuilder<TestFeatureConfig>& b) {
    b.field("level", &TestFeatureConfig::level).field("label", &TestFeatureConfig::label).field("list", &TestFeatureConfig::list);
}
ENGINE_REGISTER(TestFeatureConfig);
ENGINE_REGISTER(TestFeatureSubConfig);
ENGINE_REGISTER(TestOtherConfig);
ENGINE_REGISTER(TestDisabledConfig);
ENGINE_REGISTER(TestMissingConfig);

}  // namespace QMX::test
