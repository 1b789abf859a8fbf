#pragma once
// An in-run upgrade of the equipped weapon: an element, stat lines and effects.
#include <string>
#include <vector>

#include "combat/DamageElement.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"

class ApplyableEffect;

class WeaponMod : public engine::MonoBehaviour {
    ENGINE_TYPE(WeaponMod, engine::MonoBehaviour)
public:
    // Resource path of the icon.
    std::string Sprite;
    ::DamageElement DamageElement = ::DamageElement::Neutral;
    std::vector<engine::Ref<ApplyableEffect>> m_onApplyEffects;

    std::string ID() const { return gameObject() ? gameObject()->name() : std::string(); }
    std::string Name() const;
    std::string Description() const;

    // Takes off the weapon's current mod first, then gives this one.
    void Apply();
    void UnApply();

    static void Reflect(engine::TypeBuilder<WeaponMod>& t);
};
