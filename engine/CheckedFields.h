#pragma once
// Registered number fields whose authored value must lie in a range; a value
// outside it is a load error naming the file and field.
#include <cmath>
#include <limits>
#include <string>

#include "engine/Reflection.h"

namespace engine {

template <class T, class C>
void RangeField(TypeBuilder<T>& t, const char* name, float C::*member, float lo,
                float hi = std::numeric_limits<float>::infinity()) {
    FieldInfo f;
    f.name = name;
    f.read = [member, lo, hi](void* obj, const Json& j, LoadContext& ctx) {
        float v = static_cast<T*>(obj)->*member;
        Codec<float>::Read(j, v, ctx);
        if (!std::isfinite(v) || v < lo || v > hi) {
            ctx.Error("value " + j.dump() + " is out of range [" + std::to_string(lo) + ", " +
                      (std::isinf(hi) ? std::string("inf") : std::to_string(hi)) + "]");
            return;
        }
        static_cast<T*>(obj)->*member = v;
    };
    f.write = [member](const void* obj, SaveContext&) { return Json(static_cast<const T*>(obj)->*member); };
    t.info.fields.push_back(std::move(f));
}

}  // namespace engine
