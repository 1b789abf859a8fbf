#pragma once
// The run's experience levels.
#include "engine/Event.h"

class XPLevels {
public:
    // Raised at each level gained in the run.
    static inline engine::Event<> _OnLevelUp;
};
