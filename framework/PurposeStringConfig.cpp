/*
 * Registers the purpose texts and their config asset with the engine's reflection, each field
 * under the same name as its C++ member.
 */
#include "framework/PurposeStringConfig.h"

namespace QMX {

void PurposeStringData::Reflect(engine::TypeBuilder<PurposeStringData>& b) {
    b.field("purposeName", &PurposeStringData::purposeName).field("purposeReason", &PurposeStringData::purposeReason);
}
ENGINE_REGISTER(PurposeStringData);

void PurposeStringConfig::Reflect(engine::TypeBuilder<PurposeStringConfig>& b) {
    b.field("purposeStringData", &PurposeStringConfig::purposeStringData);
}
ENGINE_REGISTER(PurposeStringConfig);

}  // namespace QMX
