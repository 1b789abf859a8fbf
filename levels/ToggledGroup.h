#pragma once
// Room dressing: one random direct child of the group is shown, the others hidden.
#include "engine/Reflection.h"

class ToggledGroup : public engine::MonoBehaviour {
    ENGINE_TYPE(ToggledGroup, engine::MonoBehaviour)
public:
    // Run by the room set-up. A group without children logs once and shows nothing.
    void Initialize();

    static void Reflect(engine::TypeBuilder<ToggledGroup>&) {}
};
