/*
 * Declares a config asset that holds a list of name and reason pairs, both described to the engine
 * through Reflect.
 */
#pragma once
// Permission-purpose texts that the build writes for the platform.
#include <string>
#include <vector>

#include "engine/Reflection.h"

namespace QMX {

struct PurposeStringData {
    ENGINE_RECORD(PurposeStringData)

public:
    static void Reflect(engine::TypeBuilder<PurposeStringData>& b);

    std::string purposeName;
    std::string purposeReason;
};

class PurposeStringConfig : public engine::ScriptableObject {
    ENGINE_TYPE(PurposeStringConfig, engine::ScriptableObject)

public:
    static void Reflect(engine::TypeBuilder<PurposeStringConfig>& b);

    // The QMX:: qualifier is needed because this method's name hides the struct's inside the
    // class.
    const std::vector<QMX::PurposeStringData>& PurposeStringData() const { return purposeStringData; }

    std::vector<QMX::PurposeStringData> purposeStringData;
};

}  // namespace QMX
