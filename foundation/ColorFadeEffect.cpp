/*
 * Blends a set of sprites, images and texts between two colours in a routine that advances one
 * step a frame. StartSequence, called from OnEnable when m_startOnEnable is set or as a named
 * operation, replaces the running routine with a new Sequence, which sends each blended colour
 * through Apply.
 */
#include "foundation/ColorFadeEffect.h"

#include "engine/Time.h"

void ColorFadeEffect::Reflect(engine::TypeBuilder<ColorFadeEffect>& t) {
    t.field("m_sprites", &ColorFadeEffect::m_sprites)
        .field("m_images", &ColorFadeEffect::m_images)
        .field("m_texts", &ColorFadeEffect::m_texts)
        .field("m_startColor", &ColorFadeEffect::m_startColor)
        .field("m_endColor", &ColorFadeEffect::m_endColor)
        .field("m_fadeTime", &ColorFadeEffect::m_fadeTime)
        .field("m_pingPong", &ColorFadeEffect::m_pingPong)
        .field("m_startOnEnable", &ColorFadeEffect::m_startOnEnable)
        .op("StartSequence", &ColorFadeEffect::StartSequence);
}
ENGINE_REGISTER(ColorFadeEffect);

void ColorFadeEffect::OnEnable() {
    if (m_startOnEnable) StartSequence();
}

void ColorFadeEffect::StartSequence() {
    // Two sequences running together would overwrite each other's colours every frame, so the old
    // one is stopped first.
    StopAllRoutines();
    if (gameObject()->activeInHierarchy()) StartRoutine(Sequence());
}

void ColorFadeEffect::Apply(const engine::Color& color) {
    m_color = color;
    for (auto& s : m_sprites)
        if (s) s->set_color(color);
    for (auto& i : m_images)
        if (i) i->set_color(color);
    for (auto& t : m_texts)
        if (t) t->set_color(color);
}

engine::Routine ColorFadeEffect::Sequence() {
    // Share of the fade covered this frame: 0.5 s of a 2 s fade gives 0.25. A fade time of zero or
    // less gives 2, which ends a leg after one frame instead of dividing by zero.
    auto step = [this] { return m_fadeTime > 0.f ? engine::Time::deltaTime() / m_fadeTime : 2.f; };
    for (;;) {
        m_active = true;
        float t = 0.f;
        while (t < 1.f) {
            Apply(engine::Color::Lerp(m_startColor, m_endColor, t));
            t += step();
            co_await engine::NextFrame{};
        }
        // The loop exits without drawing t >= 1, so steps of 0.4 show 0, 0.4 and 0.8; this call
        // lands exactly on the end colour.
        Apply(m_endColor);
        if (!m_pingPong) {
            m_active = false;
            co_return;
        }
        t = 0.f;
        while (t < 1.f) {
            Apply(engine::Color::Lerp(m_endColor, m_startColor, t));
            t += step();
            co_await engine::NextFrame{};
        }
    }
}
