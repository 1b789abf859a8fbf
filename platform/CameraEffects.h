#pragma once
// Camera add-ons of the device's renderer. Headless they keep the state the
// renderer would read: the colour-grading material, the curved-world projection.
#include "engine/Reflection.h"
#include "engine/Rendering.h"

namespace platform {

// The colour-grading pass drawn after the camera.
class PostProcess : public engine::MonoBehaviour {
    ENGINE_TYPE(PostProcess, engine::MonoBehaviour)
public:
    engine::Material* material() const { return m_material.get(); }
    void set_material(engine::Material* m) { m_material = m; }
    static void Reflect(engine::TypeBuilder<PostProcess>& t);

private:
    engine::Ref<engine::Material> m_material;
};

// The curved-world shader's camera: projects the bent geometry with its own field of view.
class CurvedWorldCamera : public engine::MonoBehaviour {
    ENGINE_TYPE(CurvedWorldCamera, engine::MonoBehaviour)
public:
    float fieldOfView = 60.f;
    static void Reflect(engine::TypeBuilder<CurvedWorldCamera>& t);
};

}  // namespace platform
