#pragma once
// Type queries over the engine's reflection registry.
#include <vector>

#include "engine/Reflection.h"

namespace QMX {

class TypeExtensions {
public:
    // Every registered type that can be assigned to the given type, except the type itself.
    static std::vector<const engine::TypeInfo*> GetDerivedTypes(const engine::TypeInfo* type);
};

}  // namespace QMX
