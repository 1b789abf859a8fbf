#pragma once
// The curved-world controller of a scene: sends the bend amounts and the bend
// pivot to every curved-world material as global shader values.
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class CurveOffset : public SingletonBehaviour<CurveOffset> {
    ENGINE_TYPE(CurveOffset, engine::MonoBehaviour)
public:
    bool m_curveEnabled = true;
    engine::Vector2 m_debugValues{0.f, 0.f};
    float BendX = 0.f;
    float BendZ = 0.f;
    float m_curveOffset = 0.f;
    engine::Vector2 OrigValues{0.f, 0.f};

    void Update() override;
    void SetBendParams(float x, float z);
    static void SetBendX(float x);
    // Editor-time: the debug bend when the curve is enabled, no bend otherwise.
    void SetEditorValues();
    static void Reflect(engine::TypeBuilder<CurveOffset>& t);

private:
    void WriteGlobals();
};
