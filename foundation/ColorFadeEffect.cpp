#include "foundation/ColorFadeEffect.h"

#include "engine/Time.h"

void ColorFadeEffect::Reflect(engine::TypeBuilder<ColorFadeEffect>& t) {
    t.field("m_startColor", &ColorFadeEffect::m_startColor)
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
    StopAllRoutines();
    if (gameObject()->activeInHierarchy()) StartRoutine(Sequence());
}

engine::Routine ColorFadeEffect::Sequence() {
    auto step = [this] { return m_fadeTime > 0.f ? engine::Time::deltaTime() / m_fadeTime : 2.f; };
    for (;;) {
        m_active = true;
        float t = 0.f;
        while (t < 1.f) {
            m_color = engine::Color::Lerp(m_startColor, m_endColor, t);
            t += step();
            co_await engine::NextFrame{};
        }
        m_color = m_endColor;
        if (!m_pingPong) {
            m_active = false;
            co_return;
        }
        t = 0.f;
        while (t < 1.f) {
            m_color = engine::Color::Lerp(m_endColor, m_startColor, t);
            t += step();
            co_await engine::NextFrame{};
        }
    }
}
