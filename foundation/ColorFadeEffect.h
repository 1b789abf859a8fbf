#pragma once
// Fades a colour from a start to an end colour, once or back and forth.
#include <vector>

#include "engine/Graphic.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Rendering.h"
#include "engine/Routine.h"

class ColorFadeEffect : public engine::MonoBehaviour {
    ENGINE_TYPE(ColorFadeEffect, engine::MonoBehaviour)
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> m_sprites;
    std::vector<engine::Ref<engine::Image>> m_images;
    std::vector<engine::Ref<engine::Text>> m_texts;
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
    // m_color to every target.
    void Apply(const engine::Color& color);
};
