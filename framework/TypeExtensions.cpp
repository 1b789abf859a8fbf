/*
 * Collects subtypes, direct and indirect, by scanning the whole registry in its own order; a null
 * type gives an empty list.
 */
#include "framework/TypeExtensions.h"

namespace QMX {

std::vector<const engine::TypeInfo*> TypeExtensions::GetDerivedTypes(const engine::TypeInfo* type) {
    std::vector<const engine::TypeInfo*> out;
    if (!type) return out;
    for (const engine::TypeInfo* t : engine::TypeRegistry::All())
        if (t != type && t->IsA(type)) out.push_back(t);
    return out;
}

}  // namespace QMX
