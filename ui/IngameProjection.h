#pragma once
// World points of the level onto the run canvas: projected with the level camera,
// then taken into a rectangle's local space through the canvas camera.
#include <optional>

#include "engine/Math.h"
#include "engine/RectTransform.h"

namespace ingameui {

// The local point (z 0) of layer under the world point; none without a camera or a layer.
std::optional<engine::Vector3> WorldToLocal(const engine::Vector3& world, engine::RectTransform* layer);

}  // namespace ingameui
