#pragma once
// A sound asset: clips to draw from, random variation and distance culling.
#include <vector>

#include "engine/Audio.h"
#include "engine/Reflection.h"

class SFXConfig : public engine::ScriptableObject {
    ENGINE_TYPE(SFXConfig, engine::ScriptableObject)
public:
    std::vector<engine::Ref<engine::AudioClip>> Clips;
    float Pitch = 1.f;
    float PitchVariation = 0.f;
    float Volume = 1.f;
    float VolumeVariation = 0.f;
    bool Loop = false;
    bool ForcePlay = true;
    float MinDelayBetweenPlays = 0.1f;

    // Flat when at is null, else positional at it (only within 30 units of the hero).
    // Returns the source used, or null.
    engine::AudioSource* Play(engine::GameObject* at = nullptr);

    static constexpr float kMaxHeroDistance = 30.f;
    static constexpr float kWorldRadius = 50.f;
    static void Reflect(engine::TypeBuilder<SFXConfig>& t);
};
