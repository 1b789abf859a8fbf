#pragma once
// One of several routes through a room.
#include "engine/Reflection.h"

class AlternativeRoute : public engine::MonoBehaviour {
    ENGINE_TYPE(AlternativeRoute, engine::MonoBehaviour)
public:
    void Initialize();
};
