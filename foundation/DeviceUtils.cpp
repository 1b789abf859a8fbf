/*
 * Compares the screen's current width and height with fixed aspect ratios and can switch a canvas
 * scaler to expand mode. The sizes are converted to float so the ratios keep their fraction.
 */
#include "foundation/DeviceUtils.h"

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/Log.h"

namespace Game {

namespace {
float Width() { return static_cast<float>(engine::Screen::width()); }
float Height() { return static_cast<float>(engine::Screen::height()); }
}  // namespace

// 1080 x 2340 gives about 0.46 and is narrow; 1080 x 1920 gives 0.5625 and is not.
bool DeviceUtils::IsNarrowDisplay() { return Height() > 0.f && Width() / Height() < kNarrowAspect; }

// 1080 x 2340 gives about 0.82; a height of zero gives the neutral 1.
float DeviceUtils::WidthAdjustmentFactor() { return Height() > 0.f ? (Width() * 16.f) / (Height() * 9.f) : 1.f; }

void DeviceUtils::AdjustForNarrowDisplay(engine::Canvas* canvas) {
    engine::CanvasScaler* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    if (!scaler) {
        engine::Debug::LogError("No canvas scaler found for narrow display adjustment!");
        return;
    }
    scaler->set_screenMatchMode(engine::ScreenMatchMode::Expand);
}

}  // namespace Game
