#pragma once
// Effects a world creates for each run: placed at the hero or the camera,
// played below a height, or played while the hero stands on a layer.
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "foundation/VFX.h"

class WorldEffect : public engine::MonoBehaviour {
    ENGINE_TYPE(WorldEffect, engine::MonoBehaviour)
public:
    bool m_destroyOnQuest = false;
    virtual void Initialize() {}
    // Destroys the effect's object when m_destroyOnQuest.
    virtual void OnQuestSceneStart();
    static void Reflect(engine::TypeBuilder<WorldEffect>& t);
};

class WorldEffect_ObjectPlacement : public WorldEffect {
    ENGINE_TYPE(WorldEffect_ObjectPlacement, WorldEffect)
public:
    enum class Placement { Camera = 0, Player = 1 };
    Placement m_placement = Placement::Camera;
    engine::Vector3 m_offset{0.f};
    bool m_limitXAxis = false, m_limitYAxis = false, m_limitZAxis = false;
    engine::Vector3 m_limits{0.f};
    void Update() override;
    static void Reflect(engine::TypeBuilder<WorldEffect_ObjectPlacement>& t);
};

class WorldEffect_PlayerFXAtHeight : public WorldEffect {
    ENGINE_TYPE(WorldEffect_PlayerFXAtHeight, WorldEffect)
public:
    float m_activationAltitude = 0.f;
    engine::Ref<VFX> m_VFX;
    bool m_fxActive = false;
    void Update() override;
    static void Reflect(engine::TypeBuilder<WorldEffect_PlayerFXAtHeight>& t);
};

class WorldEffect_PlayerFXOnLayer : public WorldEffect {
    ENGINE_TYPE(WorldEffect_PlayerFXOnLayer, WorldEffect)
public:
    uint32_t m_activationLayer = 0;
    engine::Ref<VFX> m_VFX;
    float m_heightOffset = 0.f;
    bool m_playerIsOnLayer = false;
    bool m_fxActive = false;
    void Update() override;
    static void Reflect(engine::TypeBuilder<WorldEffect_PlayerFXOnLayer>& t);
};
