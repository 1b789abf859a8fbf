#pragma once
// The boss stage of a level.
#include <string>

#include "engine/GameObject.h"

class Quest : public engine::MonoBehaviour {
public:
    std::string SceneName;
};
