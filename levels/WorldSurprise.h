#pragma once
// The surprise enemy of a world.
#include "engine/Reflection.h"

class WorldSurprise : public engine::ScriptableObject {
public:
    void Initialize();
};
