#pragma once
// Fades a colour from a start to an end colour, once or back and forth.
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

class ColorFadeEffect : public engine::MonoBehaviour {
    ENGINE_TYPE(ColorFadeEffect, engine::MonoBehaviour)
public:
    engine::Color m_startColor{1.f, 0.f, 0.f, 1.f};
    engine::Color m_endColor{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
    engine::Color m_color = engine::Color::white();
    float m_fadeTime = 1.f;
    bool m_pingPong = false;
    bool m_startOnEnable = false;
    bool m_active = false;

    void OnEnable() override;
    // Restarts the sequence from the start colour.
    void StartSequence();
    void SetColor(const engine::Color& color) { m_color = color; }
    static void Reflect(engine::TypeBuilder<ColorFadeEffect>& t);

private:
    engine::Routine Sequence();
};
