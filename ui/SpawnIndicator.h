#pragma once
// The ground marker shown where enemies are about to appear.
#include "engine/Reflection.h"

class SpawnIndicator : public engine::MonoBehaviour {
    ENGINE_TYPE(SpawnIndicator, engine::MonoBehaviour)
public:
    void Start() override { AlignToGround(); }
    // Drops the marker onto the ground below it; unchanged without ground.
    void AlignToGround();
};
