#pragma once
// Room dressing switched on by chance.
#include "engine/Reflection.h"

class ToggleObjectByChance : public engine::MonoBehaviour {
    ENGINE_TYPE(ToggleObjectByChance, engine::MonoBehaviour)
public:
    void Initialize();
};
