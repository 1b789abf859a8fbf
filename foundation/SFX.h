#pragma once
// Sounds played from scene objects.
#include "engine/Reflection.h"

class LoopedSFX : public engine::MonoBehaviour {
    ENGINE_TYPE(LoopedSFX, engine::MonoBehaviour)
public:
    void Play();
    void Stop();
    static void Reflect(engine::TypeBuilder<LoopedSFX>&) {}
};
