#pragma once
// The level camera.
#include "foundation/GameManager.h"
#include "foundation/SingletonBehaviour.h"

class IngameCamera : public SingletonBehaviour<IngameCamera> {
public:
    void SetMode(GameManager::SCENEMODE mode);
    void Shake(float power, float time);
    void Initialize();
};
