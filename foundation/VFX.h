/*
 * Declares an engine component with play and stop calls and no reflected fields.
 */
#pragma once
// An effect object.
#include "engine/Reflection.h"

class VFX : public engine::MonoBehaviour {
    ENGINE_TYPE(VFX, engine::MonoBehaviour)
public:
    void Play();
    void Stop();
    static void Reflect(engine::TypeBuilder<VFX>&) {}
};
