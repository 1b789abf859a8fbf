#pragma once
// A world's surprise enemy: rolled at level start, it may appear once per run
// ahead of the hero after the hero passes a rolled depth.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

class WorldSurprise : public engine::ScriptableObject {
    ENGINE_TYPE(WorldSurprise, engine::ScriptableObject)
public:
    engine::Ref<engine::GameObject> Template;
    float SpawnChance = 0.f;
    float m_spawnValue = 0.f;
    engine::Vector2 DepthMinMax{20.f, 500.f};
    float m_activationDepth = 0.f;
    bool m_canActivate = false;

    void Initialize();
    // The per-frame check; returns the spawned enemy object, or null.
    engine::GameObject* CheckSpawn();
    static void Reflect(engine::TypeBuilder<WorldSurprise>& t);
};
