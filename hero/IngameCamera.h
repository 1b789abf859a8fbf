/*
 * Declares a singleton camera whose look is driven by one set of values, CurrentParams. SetMode
 * and SetCurrentParams overwrite that copy, AddFOV adjusts it, and Update eases the real camera
 * toward it. Initialize must run before Update does any work, since it creates the pivot held in
 * m_parent.
 */
#pragma once
// The level camera: follows the hero under a pivot, eases toward a framing, shakes.
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/GameManager.h"
#include "foundation/SingletonBehaviour.h"
#include "platform/CameraEffects.h"

class CurveOffset;

struct CameraShakeData {
    ENGINE_RECORD(CameraShakeData)
public:
    float Power = 0.f;
    float Time = 0.f;
    static void Reflect(engine::TypeBuilder<CameraShakeData>& t);
};

class IngameCamera : public SingletonBehaviour<IngameCamera> {
    ENGINE_TYPE(IngameCamera, engine::MonoBehaviour)
public:
    struct GameModeParams {
        ENGINE_RECORD(GameModeParams)
    public:
        engine::Vector3 LocalPosition{0.f};
        float Angle = 0.f;
        float FOV = 60.f;
        float CurveBendX = 0.f;
        float CurveBendZ = 0.f;
        static void Reflect(engine::TypeBuilder<GameModeParams>& t);
    };

    // Width over height; a 9 by 20 screen, at 0.45, is below it and gets the wider view.
    static constexpr float kNarrowAspect = 0.5f;
    static constexpr float kNarrowFOVAddition = 8.f;
    static constexpr float kCurvedFOVAddition = 10.f;
    static constexpr float kQuestFarClip = 550.f;
    static constexpr float kMinFollowSpeed = 1.5f;
    static constexpr float kFollowSpeedDrop = 0.5f;
    static constexpr float kFollowSpeedRise = 1.5f;
    static constexpr float kTargetFollowFactor = 0.6f;
    static constexpr float kTargetFraming = 0.4f;

    engine::Ref<engine::Camera> Camera;
    // A copy, so AddFOV changes the live framing and leaves the stored ones as they were.
    GameModeParams CurrentParams;
    GameModeParams m_openWorldParams;
    GameModeParams m_battleArenaParams;
    GameModeParams m_levelEndParams;
    engine::Ref<CurveOffset> m_curveControl;
    float m_followSpeed = 0.f;
    // Upper limit of the open-world follow speed and the rate used elsewhere, taken from
    // m_followSpeed in Initialize.
    float m_origFollowSpeed = 0.f;
    engine::Ref<engine::Transform> m_parent;
    float m_FOVAddition = 0.f;
    float m_generalSpeed = 2.f;
    bool m_initialized = false;
    engine::Ref<platform::PostProcess> PostProcess;
    engine::Ref<platform::CurvedWorldCamera> m_curvedWorldCamera;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Initialize();
    void SetMode(GameManager::SCENEMODE mode);
    void SetCurrentParams(const GameModeParams& params);
    // Holds a battle goal inside the current arena's camera box.
    static engine::Vector3 ClampToArenaBox(engine::Vector3 goal);
    void Shake(const CameraShakeData& data) { Shake(data.Power, data.Time); }
    void Shake(float power, float time);
    // Scales the easing toward the framing, not the pivot's follow; at 0 the framing stops moving.
    void SetCameraSpeed(float speed) { m_generalSpeed = speed; }
    // Lasts until the next framing replaces CurrentParams, and repeated calls add up.
    void AddFOV(float fov) { CurrentParams.FOV += fov; }

    static void Reflect(engine::TypeBuilder<IngameCamera>& t);

private:
    void MovePivot(float dt);
    engine::Routine ShakeRoutine(float power, float time);
};
