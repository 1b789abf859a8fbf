#pragma once
// Widens a camera's perspective on screens narrower than 0.5525 width to height.
#include "engine/Camera.h"
#include "engine/Event.h"
#include "engine/Reflection.h"

namespace Game {

class NarrowScreenCameraFovAdjuster : public engine::MonoBehaviour {
    ENGINE_TYPE(NarrowScreenCameraFovAdjuster, engine::MonoBehaviour)
public:
    static constexpr double kMinNormalAspect = 0.5525;
    static constexpr float kWideningShare = 0.85f;

    engine::Ref<engine::Camera> targetCamera;
    float calculatedForOriginalFov = -1.f;
    float calculatedForAspect = 0.f;
    float calculatedForNearPlane = 0.f;
    float calculatedForFarPlane = 0.f;
    int calculatedForWidth = 0;
    int calculatedForHeight = 0;

    // The vertical field of view rendered for fov on a width x height screen.
    static float AdjustedFov(float fov, int width, int height);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<NarrowScreenCameraFovAdjuster>& t);

private:
    void OnPreCull(engine::Camera* camera);
    void Recompute();
    engine::ScopedSubscription<engine::Camera*> m_preCull;
};

}  // namespace Game
