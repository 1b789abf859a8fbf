#pragma once
// One campaign level of a world.
#include <string>

#include "engine/GameObject.h"

class Level : public engine::MonoBehaviour {
public:
    // The level object's name.
    std::string ID() const { return gameObject() ? gameObject()->name() : std::string(); }
};
