#include <cmath>

#include "UITestSupport.h"

using namespace engine;
using uitest::UIFixture;

class UIProjectionTest : public UIFixture {};

// A world point seen by the level camera lands on a rectangle of a canvas shown by a second camera.
TEST_F(UIProjectionTest, WorldPointReachesRectLocalThroughTwoCameras) {
    GameObject* levelCamObj = GameObject::Create("LevelCamera");
    auto* levelCam = levelCamObj->AddComponent<Camera>();
    levelCam->set_fieldOfView(60);  // at depth 10 the view is 2 x 5.7735 high, 2 x 3.2476 wide (1080 x 1920)

    // The canvas camera stands elsewhere, turned, and looks at its own canvas.
    GameObject* uiCamObj = GameObject::Create("UICamera");
    auto* uiCam = uiCamObj->AddComponent<Camera>();
    uiCamObj->transform()->SetPositionAndRotation({50, 20, -5}, Quat::Euler(10, 30, 0));
    uiCam->set_fieldOfView(40);

    GameObject* canvasObj = MakeCanvas("Canvas", 2.f);  // 540 x 960 canvas units
    auto* canvas = canvasObj->GetComponent<Canvas>();
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(uiCam);
    canvas->set_planeDistance(12);
    RectTransform* layer = MakeRect(canvasObj, "Layer", {0, 0}, {1, 1}, {0, 0}, {100, 50});
    Canvas::ForceUpdateCanvases();

    const float t = std::tan(30.f * Mathf::Deg2Rad);
    const Vector3 world{0.5f * 10 * t * (1080.f / 1920.f), 0.5f * 10 * t, 10};
    const Vector2 screen = RectTransformUtility::WorldToScreenPoint(levelCam, world);
    EXPECT_NEAR(screen.x, 810, 1e-2f);
    EXPECT_NEAR(screen.y, 1440, 1e-2f);

    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(layer, screen, canvas->eventCamera(), local));
    // (810 - 540, 1440 - 960) pixels = (135, 240) canvas units from the centre; the layer is offset by (100, 50).
    EXPECT_NEAR(local.x, 35, 1e-2f);
    EXPECT_NEAR(local.y, 190, 1e-2f);

    // And back: the layer point projects to the same screen point through the canvas camera.
    const Vector3 back = layer->transform()->TransformPoint({local.x, local.y, 0});
    const Vector2 again = RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), back);
    EXPECT_NEAR(again.x, 810, 1e-1f);
    EXPECT_NEAR(again.y, 1440, 1e-1f);

    // A still camera moves nothing on the next pass; a moved one carries the canvas with it.
    const uint64_t placed = Transform::changeStamp();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Transform::changeStamp(), placed);
    const Vector3 before = canvasObj->transform()->position();
    uiCamObj->transform()->set_position({50, 21, -5});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvasObj->transform()->position().y - before.y, 1.f, 1e-4f);
}

TEST_F(UIProjectionTest, OverlayCanvasConvertsWithoutACamera) {
    GameObject* canvasObj = MakeCanvas("Canvas", 0.5f);  // 2160 x 3840 canvas units
    RectTransform* parent = MakeRect(canvasObj, "Joystick", {0.5f, 0}, {0.5f, 0}, {400, 400}, {0, 300});
    Canvas::ForceUpdateCanvases();
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {640, 200}, nullptr, local));
    // Screen (640, 200) = canvas (1280, 400) from the bottom left; the parent's pivot is at (1080, 300).
    EXPECT_NEAR(local.x, 200, 1e-3f);
    EXPECT_NEAR(local.y, 100, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(parent, {540, 150}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(parent, {540, 260}, nullptr));
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, nullptr, local));

    // A steady screen moves nothing on the next pass; a new one places the canvas again.
    const uint64_t placed = Transform::changeStamp();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Transform::changeStamp(), placed);
    Screen::SetResolution(1920, 1080, 440);
    Canvas::ForceUpdateCanvases();
    EXPECT_NE(Transform::changeStamp(), placed);
    EXPECT_EQ(canvasObj->transform()->position(), Vector3(960, 540, 0));
    Screen::SetResolution(1080, 1920, 440);
}

TEST_F(UIProjectionTest, CameraCanvasWithoutCameraActsAsOverlay) {
    GameObject* canvasObj = MakeCanvas();
    canvasObj->GetComponent<Canvas>()->set_renderMode(RenderMode::ScreenSpaceCamera);
    RectTransform* r = MakeRect(canvasObj, "R", {0, 0}, {0, 0}, {10, 10}, {5, 5}, {0, 0});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(canvasObj->GetComponent<Canvas>()->eventCamera(), nullptr);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(r, {7, 7}, nullptr));
}
