#pragma once
// Fog, light and themes of the level.
#include "foundation/GameManager.h"
#include "foundation/SingletonBehaviour.h"

class EnvironmentManager : public SingletonBehaviour<EnvironmentManager> {
public:
    void SetMode(GameManager::SCENEMODE mode);
};
