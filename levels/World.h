#pragma once
// One world: its levels and effects.
#include <vector>

#include "levels/Level.h"

class World {
public:
    std::vector<Level*> Levels;
    void OnQuestSceneStart();
};
