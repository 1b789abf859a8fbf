/*
 * Widens the vertical field of view on narrow screens by overriding the target camera's projection
 * matrix. While enabled it listens for the pre-cull event, and when the camera's settings or the
 * screen size differ from the remembered ones it stores the new values and rebuilds the matrix
 * from them.
 */
#include "hero/NarrowScreenCameraFovAdjuster.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Application.h"
#include "engine/Math.h"

namespace Game {

void NarrowScreenCameraFovAdjuster::Reflect(engine::TypeBuilder<NarrowScreenCameraFovAdjuster>& t) {
    t.field("targetCamera", &NarrowScreenCameraFovAdjuster::targetCamera);
}

float NarrowScreenCameraFovAdjuster::AdjustedFov(float fov, int width, int height) {
    if (height <= 0 || static_cast<double>(width) / height >= kMinNormalAspect) return fov;
    // c is the aspect relative to 9:16, held to at least 0.5 so the widening has a limit. A 1080
    // by 2400 screen gives 0.8; with a share of 0.5, d would be 0.9 and 60 degrees would become
    // about 66.7.
    const float c = std::clamp(static_cast<float>(width) * 16.f / (static_cast<float>(height) * 9.f), 0.5f, 1.f);
    const float d = 1.f + (c - 1.f) * kWideningShare;
    return fov / d;
}

void NarrowScreenCameraFovAdjuster::Awake() {
    if (!targetCamera) targetCamera = GetComponent<engine::Camera>();
}

void NarrowScreenCameraFovAdjuster::OnEnable() {
    m_preCull = engine::ScopedSubscription<engine::Camera*>(engine::Camera::onPreCull(),
                                                            [this](engine::Camera* c) { OnPreCull(c); });
}

void NarrowScreenCameraFovAdjuster::OnDisable() { m_preCull.Reset(); }

void NarrowScreenCameraFovAdjuster::OnPreCull(engine::Camera* camera) {
    engine::Camera* cam = targetCamera.get();
    if (!cam || camera != cam) return;
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (cam->fieldOfView() == calculatedForOriginalFov && cam->aspect() == calculatedForAspect &&
        cam->nearClipPlane() == calculatedForNearPlane && cam->farClipPlane() == calculatedForFarPlane &&
        w == calculatedForWidth && h == calculatedForHeight)
        return;
    // Stored before Recompute, which takes width and height from these fields.
    calculatedForOriginalFov = cam->fieldOfView();
    calculatedForAspect = cam->aspect();
    calculatedForNearPlane = cam->nearClipPlane();
    calculatedForFarPlane = cam->farClipPlane();
    calculatedForWidth = w;
    calculatedForHeight = h;
    Recompute();
}

void NarrowScreenCameraFovAdjuster::Recompute() {
    // cam is used unchecked below, so the caller must have made sure the target exists, as
    // OnPreCull does.
    engine::Camera* cam = targetCamera.get();
    const int w = calculatedForWidth, h = calculatedForHeight;
    if (cam->orthographic() || h <= 0 || static_cast<double>(w) / h >= kMinNormalAspect) {
        // Drops an earlier override, so a screen that becomes wide again returns to the camera's
        // own projection.
        cam->ResetProjectionMatrix();
        return;
    }
    const float fov = AdjustedFov(cam->fieldOfView(), w, h);
    cam->set_projectionMatrix(glm::perspectiveRH_NO(glm::radians(fov), cam->aspect(), cam->nearClipPlane(),
                                                    cam->farClipPlane()));
}

}  // namespace Game

ENGINE_REGISTER(Game::NarrowScreenCameraFovAdjuster);
