#pragma once
// A group of room dressing of which one entry is shown.
#include "engine/Reflection.h"

class ToggledGroup : public engine::MonoBehaviour {
    ENGINE_TYPE(ToggledGroup, engine::MonoBehaviour)
public:
    void Initialize();
};
