/*
 * Checks the screen-shape queries and the canvas adjustment for narrow displays, setting the
 * resolution directly so that no device is needed.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "foundation/DeviceUtils.h"
#include "support/EngineTest.h"

namespace {

using Game::DeviceUtils;
using DeviceUtilsTest = testsupport::EngineTest;

// The narrow limit lies between 1104 / 2000 = 0.552, which is narrow, and 1105 / 2000 = 0.5525,
// which is not. The factor is the aspect relative to 9:16, so 1080 x 2340 gives 17280 / 21060,
// about 0.82.
TEST_F(DeviceUtilsTest, NarrowScreensAndTheWidthFactorFollowTheAspect) {
    struct Case { int w, h; bool narrow; float factor; };
    const Case cases[] = {{1080, 1920, false, 1.f}, {1080, 2340, true, 1080.f * 16 / (2340.f * 9)},
                          {1105, 2000, false, 1105.f * 16 / 18000.f}, {1104, 2000, true, 1104.f * 16 / 18000.f}};
    for (const Case& c : cases) {
        engine::Screen::SetResolution(c.w, c.h, 400.f);
        EXPECT_EQ(DeviceUtils::IsNarrowDisplay(), c.narrow) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(DeviceUtils::WidthAdjustmentFactor(), c.factor) << c.w << "x" << c.h;
    }
    EXPECT_EQ(DeviceUtils::NotchedDisplayCameraRect(), (engine::Rect{0.f, 0.f, 1.f, 0.95635f}));
    EXPECT_FALSE(DeviceUtils::IsNotchedDisplay());
}

TEST_F(DeviceUtilsTest, TheNarrowAdjustmentExpandsTheScalerOrReportsItsAbsence) {
    auto* g = engine::GameObject::Create("Canvas");
    auto* canvas = g->AddComponent<engine::Canvas>();
    DeviceUtils::AdjustForNarrowDisplay(canvas);
    ASSERT_EQ(errors, (std::vector<std::string>{"No canvas scaler found for narrow display adjustment!"}));
    auto* scaler = g->AddComponent<engine::CanvasScaler>();
    DeviceUtils::AdjustForNarrowDisplay(canvas);
    EXPECT_EQ(scaler->screenMatchMode(), engine::ScreenMatchMode::Expand);
    // Still the one error from the call without a scaler, so the successful adjustment added none.
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
