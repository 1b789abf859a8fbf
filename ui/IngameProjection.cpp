/*
 * Projects a world point to screen pixels and then into the rectangle's space, through the run
 * interface when there is one and through plain rectangle maths otherwise.
 */
#include "ui/IngameProjection.h"

#include "engine/Camera.h"
#include "hero/IngameCamera.h"
#include "ui/UI_Ingame.h"

using namespace engine;

namespace ingameui {

std::optional<Vector3> WorldToLocal(const Vector3& world, RectTransform* layer) {
    if (!IsAlive(layer)) return std::nullopt;
    const engine::Camera* cam = nullptr;
    // The level camera wins; the main camera steps in only when that gives none.
    if (IngameCamera* level = IngameCamera::Instance()) cam = level->Camera.get();
    if (!cam) cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const Vector3 screen = cam->WorldToScreenPoint(world);
    const Vector2 point(screen.x, screen.y);
    if (UI_Ingame* ui = UI_Ingame::Instance()) return ui->GetScreenPosition(point, layer);
    Vector2 local{0.f};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(layer, point, nullptr, local)) return std::nullopt;
    return Vector3(local.x, local.y, 0.f);
}

}  // namespace ingameui
