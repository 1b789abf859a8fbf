/*
 * Registers the two camera components with the engine and exposes the material and the field of
 * view as reflected fields.
 */
#include "platform/CameraEffects.h"

namespace platform {

void PostProcess::Reflect(engine::TypeBuilder<PostProcess>& t) { t.field("m_material", &PostProcess::m_material); }
void CurvedWorldCamera::Reflect(engine::TypeBuilder<CurvedWorldCamera>& t) {
    t.field("fieldOfView", &CurvedWorldCamera::fieldOfView);
}

}  // namespace platform

ENGINE_REGISTER(platform::PostProcess);
ENGINE_REGISTER(platform::CurvedWorldCamera);
