/*
 * Maps a damage element to its tint: fire, poison and frost come from the reflected fields, while
 * neutral and dark are fixed in code.
 */
#include "foundation/EffectColorConfig.h"

#include <string>

#include "engine/Log.h"

void EffectColorConfig::Reflect(engine::TypeBuilder<EffectColorConfig>& t) {
    t.field("m_burnColor", &EffectColorConfig::m_burnColor)
        .field("m_poisonColor", &EffectColorConfig::m_poisonColor)
        .field("m_freezeColor", &EffectColorConfig::m_freezeColor);
}
ENGINE_REGISTER(EffectColorConfig);

engine::Color EffectColorConfig::GetElementEffectColor(DamageElement damageElement) const {
    // Each case returns, so only a value outside the listed elements, such as a bad number cast to
    // the enum, reaches the error below.
    switch (damageElement) {
        case DamageElement::Neutral: return engine::Color::white();
        case DamageElement::Fire: return m_burnColor;
        case DamageElement::Frost: return m_freezeColor;
        case DamageElement::Dark: return {1.f, 0.f, 1.f, 1.f};
        case DamageElement::Poison: return m_poisonColor;
    }
    engine::Debug::LogError("EffectColorConfig: damageElement " + std::to_string(static_cast<int>(damageElement)) +
                            " is out of range");
    // White is also the neutral result, so the log is what tells the two apart.
    return engine::Color::white();
}
