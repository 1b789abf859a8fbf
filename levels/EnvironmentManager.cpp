#include "levels/EnvironmentManager.h"

#include "foundation/Placeholder.h"

void EnvironmentManager::SetMode(GameManager::SCENEMODE) { placeholder::NotBuilt("EnvironmentManager::SetMode"); }
