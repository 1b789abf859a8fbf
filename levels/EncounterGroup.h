#pragma once
// An open-world encounter of a room.
#include "engine/Reflection.h"

class EncounterGroup : public engine::MonoBehaviour {
    ENGINE_TYPE(EncounterGroup, engine::MonoBehaviour)
public:
    void Initialize();
};
