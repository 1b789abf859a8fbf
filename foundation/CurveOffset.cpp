/*
 * Publishes two bend amounts and a pivot as global shader values on every Update. The setters only
 * store numbers, which reach the shaders at the next WriteGlobals.
 */
#include "foundation/CurveOffset.h"

#include "engine/Rendering.h"

void CurveOffset::Reflect(engine::TypeBuilder<CurveOffset>& t) {
    t.field("m_curveEnabled", &CurveOffset::m_curveEnabled)
        .field("m_debugValues", &CurveOffset::m_debugValues)
        .field("BendX", &CurveOffset::BendX)
        .field("BendZ", &CurveOffset::BendZ)
        .field("m_curveOffset", &CurveOffset::m_curveOffset);
}
ENGINE_REGISTER(CurveOffset);

void CurveOffset::Update() { WriteGlobals(); }

void CurveOffset::WriteGlobals() {
    engine::Shader::SetGlobalFloat("_CurvedX", BendX);
    engine::Shader::SetGlobalFloat("_CurvedZ", BendZ);
    // The pivot follows this object, shifted along world z, with its height dropped: position (3,
    // 5, 10) and offset 20 give (3, 0, 30).
    const engine::Vector3 p = transform()->position() + engine::Vector3(0.f, 0.f, m_curveOffset);
    engine::Shader::SetGlobalVector("_CurvedPivot", engine::Vector4(p.x, 0.f, p.z, 0.f));
}

void CurveOffset::SetBendParams(float x, float z) {
    BendX = x;
    BendZ = z;
}

void CurveOffset::SetBendX(float x) {
    // Without an instance the call does nothing.
    if (CurveOffset* c = Instance()) c->BendX = x;
}

void CurveOffset::SetEditorValues() {
    if (m_curveEnabled) {
        BendX = m_debugValues.x;
        BendZ = m_debugValues.y;
        WriteGlobals();
    } else {
        // Only the shader values are cleared; BendX and BendZ keep theirs, so a later Update sends
        // them again.
        engine::Shader::SetGlobalFloat("_CurvedX", 0.f);
        engine::Shader::SetGlobalFloat("_CurvedZ", 0.f);
        engine::Shader::SetGlobalVector("_CurvedPivot", engine::Vector4(0.f));
    }
}
