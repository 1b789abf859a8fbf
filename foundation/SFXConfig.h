#pragma once
// A sound asset.
#include "engine/Audio.h"
#include "engine/Reflection.h"

class SFXConfig : public engine::ScriptableObject {
    ENGINE_TYPE(SFXConfig, engine::ScriptableObject)
public:
    // Flat when at is null, else positional at it. Returns the source used, or null.
    engine::AudioSource* Play(engine::GameObject* at = nullptr);
    static void Reflect(engine::TypeBuilder<SFXConfig>&) {}
};
