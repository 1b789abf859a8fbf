/*
 * Checks the camera's conversions between world, viewport, screen and ray, and which cameras count
 * as main or raise the pre-cull event. The fixture sets a portrait screen of 1080 by 1920 and
 * makes one camera tagged MainCamera. Most tests place that camera, project a point and compare it
 * with a value worked out by hand or with the point they began from. Only the last test runs
 * frames.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Player.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineReset::ResetAll();
        Screen::SetResolution(1080, 1920, 400);
        GameObject* g = GameObject::Create("Camera");
        // Camera::main goes by this tag; the last test adds a camera without it.
        g->set_tag("MainCamera");
        cam = g->AddComponent<Camera>();
    }
    void TearDown() override { EngineReset::ResetAll(); }
    Camera* cam = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, ProjectsLeftHandedWithYUpAndForwardZ) {
    cam->transform()->set_position(Vector3(0, 0, -10));
    // A point on the axis lands in the middle of the screen, 1080 / 2 and 1920 / 2. The z value is
    // the distance in front of the camera, here 10.
    ExpectNear(cam->WorldToScreenPoint(Vector3(0, 0, 0)), Vector3(540, 960, 10), 1e-3f);
    const Vector3 right = cam->WorldToViewportPoint(Vector3(1, 0, 0));
    const Vector3 up = cam->WorldToViewportPoint(Vector3(0, 1, 0));
    EXPECT_GT(right.x, 0.5f);
    EXPECT_GT(up.y, 0.5f);
    // The top edge of the view is half the vertical field of view above the axis.
    const float top = 10.f * std::tan(glm::radians(30.f));
    EXPECT_NEAR(cam->WorldToViewportPoint(Vector3(0, top, 0)).y, 1.f, 1e-4);
    EXPECT_NEAR(cam->aspect(), 1080.f / 1920.f, 1e-6);
}

// Projects each point and brings it back by three routes: from the screen, from the viewport and
// along a ray. The z of the projected point has to be kept, because the way back needs the depth.
TEST_F(CameraTest, WorldToScreenAndScreenToRayRoundTrip) {
    struct Pose {
        Vector3 position, euler;
        bool orthographic;
    };
    const Pose poses[] = {
        {{0, 0, -10}, {0, 0, 0}, false},
        {{3, 12, -7}, {40, 25, 0}, false},
        {{-5, 8, 4}, {60, -130, 10}, true},
    };
    const Vector3 points[] = {{0, 0, 0}, {1.5f, 2, 5}, {-2, 0.5f, 3}};
    for (const Pose& pose : poses) {
        cam->transform()->set_position(pose.position);
        cam->transform()->set_eulerAngles(pose.euler);
        cam->set_orthographic(pose.orthographic);
        for (const Vector3& p : points) {
            // The x values alone tell the poses and the points apart, so they are enough to
            // identify a failure.
            SCOPED_TRACE(testing::Message() << "pose " << pose.position.x << " point " << p.x);
            const Vector3 s = cam->WorldToScreenPoint(p);
            ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p, 2e-3f);
            const Ray ray = cam->ScreenPointToRay(s);
            EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5);
            // Length of the point's offset along the ray. As the direction has length 1, GetPoint
            // at this distance gives the nearest point on the ray, which equals p only if the ray
            // passes through it.
            const float along = glm::dot(p - ray.origin, ray.direction);
            EXPECT_GT(along, 0.f);
            ExpectNear(ray.GetPoint(along), p, 2e-3f);
            // The ray starts on the near plane.
            EXPECT_NEAR(glm::dot(ray.origin - cam->transform()->position(), cam->transform()->forward()),
                        cam->nearClipPlane(), 1e-3);
        }
    }
}

TEST_F(CameraTest, ProjectionOverrideIsUsedUntilReset) {
    cam->transform()->set_position(Vector3(0, 0, -10));
    const Vector3 p(0, 2, 0);
    const float normal = cam->WorldToViewportPoint(p).y;
    cam->set_projectionMatrix(glm::perspective(glm::radians(90.f), cam->aspect(), 0.3f, 1000.f));
    // With a 90 degree view the half height at distance 10 is 10, so y = 2 lies 0.2 of the way up
    // from the centre: 0.5 + 0.5 * 0.2 = 0.6.
    EXPECT_NEAR(cam->WorldToViewportPoint(p).y, 0.5f + 0.5f * 2.f / 10.f, 1e-4);
    // The way back must use the override as well, or the point would not return to its place.
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 1e-3f);
    cam->ResetProjectionMatrix();
    EXPECT_FLOAT_EQ(cam->WorldToViewportPoint(p).y, normal);
}

TEST_F(CameraTest, MainCameraAndPreCullFollowEnabledTaggedCameras) {
    Camera* other = GameObject::Create("Other")->AddComponent<Camera>();
    // Cameras are handled in order of rising depth, so this one comes first in the list although
    // it was created second.
    other->set_depth(-1);
    EXPECT_EQ(Camera::main(), cam);
    std::vector<Camera*> culled;
    Camera::onPreCull().Subscribe([&](Camera* c) { culled.push_back(c); });
    Player::Step();
    EXPECT_EQ(culled, (std::vector<Camera*>{other, cam}));
    cam->set_enabled(false);
    // The remaining camera is enabled but has no MainCamera tag, so there is no main camera.
    EXPECT_EQ(Camera::main(), nullptr);
    culled.clear();
    Player::Step();
    EXPECT_EQ(culled, std::vector<Camera*>{other});
}

}  // namespace
