#pragma once
// The hero in a run.
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class PlayerIngame : public SingletonBehaviour<PlayerIngame> {
    ENGINE_TYPE(PlayerIngame, engine::MonoBehaviour)
public:
    void Initialize();
};
