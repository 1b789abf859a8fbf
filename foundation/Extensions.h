#pragma once
// Conversions and component helpers.
#include <string>

#include "engine/GameObject.h"

class Extensions {
public:
    static float FromPercentToDecimals(float f) { return f * 0.01f; }

    template <class T>
    static T* AddOrGetComponent(engine::GameObject* object) {
        if (T* existing = object->GetComponent<T>()) return existing;
        return object->AddComponent<T>();
    }

    // The text as a float; the fallback (and a warning) when it is not one.
    static float TryParse(const std::string& text, float fallback);
};
