#pragma once
// An effect that gear or a weapon mod switches on and off.
#include "engine/GameObject.h"
#include "engine/Reflection.h"

class ApplyableEffect : public engine::MonoBehaviour {
    ENGINE_TYPE(ApplyableEffect, engine::MonoBehaviour)
public:
    virtual void Apply() = 0;
    virtual void UnApply() = 0;
};
