#pragma once
// Screen dimensions in pixels.
#include <algorithm>

#include "engine/Application.h"

namespace QMX {

class ScreenSize {
public:
    static float Width() { return static_cast<float>(engine::Screen::width()); }
    static float Height() { return static_cast<float>(engine::Screen::height()); }
    // The longer side over the shorter, whatever the orientation.
    static float AspectRatio() {
        const float lo = std::min(Width(), Height()), hi = std::max(Width(), Height());
        return lo > 0.f ? hi / lo : 1.f;
    }
};

}  // namespace QMX
