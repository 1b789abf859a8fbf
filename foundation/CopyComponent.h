#pragma once
// A copy of a component, with its registered fields, on another object.
#include "engine/GameObject.h"

class CopyComponent {
public:
    // Null (and an error) when the source's kind is not registered.
    static engine::Component* GetCopy(const engine::Component* source, engine::GameObject* destination);
    template <class T>
    static T* GetCopy(const T* source, engine::GameObject* destination) {
        return dynamic_cast<T*>(GetCopy(static_cast<const engine::Component*>(source), destination));
    }
};
