#pragma once
// The tint colour of each damage element.
#include "combat/DamageElement.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

class EffectColorConfig : public engine::ScriptableObject {
    ENGINE_TYPE(EffectColorConfig, engine::ScriptableObject)
public:
    engine::Color m_burnColor = engine::Color::white();
    engine::Color m_poisonColor = engine::Color::white();
    engine::Color m_freezeColor = engine::Color::white();

    // An element without a colour logs an error and gives white.
    engine::Color GetElementEffectColor(DamageElement damageElement) const;
    static void Reflect(engine::TypeBuilder<EffectColorConfig>& t);
};
