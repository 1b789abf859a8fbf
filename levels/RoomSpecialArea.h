#pragma once
// An optional area of a room.
#include "engine/Reflection.h"

class SpecialArea : public engine::MonoBehaviour {
    ENGINE_TYPE(SpecialArea, engine::MonoBehaviour)
public:
    void Initialize();
};
