#pragma once
// Display helpers for narrow and notched screens.
#include "engine/Math.h"

namespace engine {
class Canvas;
}

namespace Game {

class DeviceUtils {
public:
    static constexpr float kNarrowAspect = 0.5525f;

    // Width / height below 0.5525.
    static bool IsNarrowDisplay();
    // (width x 16) / (height x 9): how much wider than 9:16 the screen is.
    static float WidthAdjustmentFactor();
    // Switches the canvas's scaler to expand mode; logs an error when it has none.
    static void AdjustForNarrowDisplay(engine::Canvas* canvas);
    // The camera rectangle of a notched display.
    static engine::Rect NotchedDisplayCameraRect() { return {0.f, 0.f, 1.f, 0.95635f}; }
    static bool IsNotchedDisplay() { return false; }
};

}  // namespace Game
