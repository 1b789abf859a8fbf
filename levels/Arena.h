#pragma once
// Base of the battle and boss arenas.
#include "engine/Reflection.h"

class Arena : public engine::MonoBehaviour {
    ENGINE_TYPE(Arena, engine::MonoBehaviour)
public:
    enum class STATE { Pending = 0, Active = 1, Completed = 2 };
    virtual void Initialize(STATE state);
};
