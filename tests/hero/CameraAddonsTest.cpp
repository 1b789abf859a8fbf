// The narrow-screen projection and the camera's renderer add-ons.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Rendering.h"
#include "hero/IngameCamera.h"
#include "hero/NarrowScreenCameraFovAdjuster.h"
#include "levels/EnvironmentManager.h"
#include "levels/ThemeSetup.h"
#include "platform/CameraEffects.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using Game::NarrowScreenCameraFovAdjuster;

class CameraAddonsTest : public testsupport::EngineTest {
protected:
    // A square screen is wider than 9:16, so a test that sets no resolution of its own starts from
    // the unadjusted projection.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(1000, 1000, 300);
    }
    void TearDown() override {
        EnvironmentManager::ResetStatics();
        EngineTest::TearDown();
    }
};

TEST_F(CameraAddonsTest, TheRenderedFieldOfViewWidensOnlyBelowTheNormalAspect) {
    struct { int w, h; float rendered; } cases[] = {
        {1080, 2340, 70.80f},   // c = 0.8205, d = 0.8474
        {1080, 1920, 60.f},     // 0.5625: the normal projection
        {1080, 1955, 60.f},     // 0.5524...: just below, widened a little
        {500, 2000, 104.35f},   // c clamps at 0.5
    };
    // Replaces the placeholder 60 in the table: c is 0.9821, d is 0.9848 and the expected angle
    // about 60.93.
    cases[2].rendered = 60.f / (1.f + (1080.f * 16.f / (1955.f * 9.f) - 1.f) * 0.85f);
    for (const auto& c : cases)
        EXPECT_NEAR(NarrowScreenCameraFovAdjuster::AdjustedFov(60.f, c.w, c.h), c.rendered, 0.01f) << c.w << "x" << c.h;
}

TEST_F(CameraAddonsTest, TheAdjusterRecomputesOnlyWhenAnInputChanges) {
    engine::Screen::SetResolution(1080, 2340, 400);
    GameObject* g = GameObject::Create("Cam");
    auto* cam = g->AddComponent<engine::Camera>();
    cam->set_fieldOfView(60.f);
    g->AddComponent<NarrowScreenCameraFovAdjuster>();

    engine::Camera::CullAll();
    ASSERT_TRUE(cam->hasProjectionOverride());
    // For a perspective matrix this element is 1 / tan(fov / 2), so one number is enough to read
    // the vertical angle back: about 1.41 for 70.80 degrees.
    const float f = cam->projectionMatrix()[1][1];
    EXPECT_NEAR(f, 1.f / std::tan(glm::radians(70.80f) / 2.f), 1e-3f);

    // Unchanged inputs: a projection set by someone else is left alone.
    cam->set_projectionMatrix(engine::Matrix4x4(1.f));
    // The identity has 1 here instead of about 1.41, so a needless recompute would show.
    engine::Camera::CullAll();
    EXPECT_FLOAT_EQ(cam->projectionMatrix()[1][1], 1.f);

    cam->set_fieldOfView(50.f);
    engine::Camera::CullAll();
    EXPECT_NEAR(cam->projectionMatrix()[1][1], 1.f / std::tan(glm::radians(
                    NarrowScreenCameraFovAdjuster::AdjustedFov(50.f, 1080, 2340)) / 2.f), 1e-3f);

    // A normal screen, or an orthographic camera, gets the engine's own projection back.
    engine::Screen::SetResolution(1080, 1920, 400);
    engine::Camera::CullAll();
    EXPECT_FALSE(cam->hasProjectionOverride());
    engine::Screen::SetResolution(1080, 2340, 400);
    // The screen is narrow again, so only the orthographic flag can keep the override away.
    cam->set_orthographic(true);
    engine::Camera::CullAll();
    EXPECT_FALSE(cam->hasProjectionOverride());
}

TEST_F(CameraAddonsTest, TheLevelCameraTakesTheThemesGradingAndDrivesTheCurvedProjection) {
    auto* theme = GameObject::Create("Theme")->AddComponent<ThemeSetup>();
    auto material = std::make_unique<engine::Material>();
    // The theme gets a raw pointer; the local unique_ptr keeps ownership and must outlive the
    // checks below.
    theme->Params.PostProcessMaterial = material.get();
    EnvironmentManager::SetTheme(theme);

    GameObject* g = GameObject::Create("LevelCamera");
    auto* cam = g->AddComponent<engine::Camera>();
    cam->set_fieldOfView(50.f);
    auto* grading = g->AddComponent<platform::PostProcess>();
    auto* curved = g->AddComponent<platform::CurvedWorldCamera>();
    auto* camera = g->AddComponent<IngameCamera>();
    camera->m_openWorldParams.FOV = 40.f;
    camera->CurrentParams = camera->m_openWorldParams;
    camera->Initialize();
    EXPECT_EQ(grading->material(), material.get());

    engine::Player::Step(0.1);
    EXPECT_FLOAT_EQ(curved->fieldOfView, cam->fieldOfView() + IngameCamera::kCurvedFOVAddition);
    // The camera started at 50 degrees, and one step of 0.1 seconds must bring it to within half a
    // degree of the 40 in its parameters.
    EXPECT_LT(cam->fieldOfView(), 40.f + 0.5f);
}

}  // namespace
