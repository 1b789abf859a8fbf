/*
 * Puts a mod on the equipped weapon and switches its effects on and off. Apply takes the old mod's
 * effects off before it records itself on the weapon, sets up the attributes and starts its own
 * effects.
 */
#include "economy/WeaponMod.h"

#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "foundation/MetaData.h"
#include "hero/ApplyableEffect.h"

// The object's name is the row key, so renaming the object changes which texts are found.
std::string WeaponMod::Name() const { return MetaData::GetString(ID(), "Name", MetaData::WeaponModData); }
std::string WeaponMod::Description() const {
    return MetaData::GetString(ID(), "Description", MetaData::WeaponModData);
}

void WeaponMod::Apply() {
    if (ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get()) {
        // The effects of the mod applied before must not stay on.
        if (::WeaponMod* previous = weapon->WeaponMod.get()) previous->UnApply();
        weapon->Element = DamageElement;
        weapon->WeaponMod = this;
    }
    Attributes::InitializeWeaponMod(this);
    for (auto& effect : m_onApplyEffects)
        if (effect) effect->Apply();
}

// Undoes the effects only; the weapon's element and mod reference stay until another Apply
// replaces them.
void WeaponMod::UnApply() {
    for (auto& effect : m_onApplyEffects)
        if (effect) effect->UnApply();
}

void WeaponMod::Reflect(engine::TypeBuilder<WeaponMod>& t) {
    t.field("Sprite", &WeaponMod::Sprite)
        .field("DamageElement", &WeaponMod::DamageElement)
        .field("m_onApplyEffects", &WeaponMod::m_onApplyEffects);
}

ENGINE_REGISTER(WeaponMod);
