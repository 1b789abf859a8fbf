#pragma once
// The start-up sequence of the "Init" scene.
#include <string>

#include "engine/GameObject.h"

class Initializer : public engine::MonoBehaviour {
public:
    // Scene name of a debug run; empty for a regular one.
    static inline std::string DebugGameAreaScene;
    // True once the launch went through the boot sequence.
    static inline bool ValidInitialization = false;
};
