#pragma once
// Whether the equipped weapon is one of a skill's allowed weapons.
#include <vector>

#include "economy/Item.h"
#include "economy/PlayerGear.h"

namespace SkillWeapons {
// The same object, or an item of the same ID (a registry copy of the authored weapon).
inline bool EquippedIsOneOf(const std::vector<engine::Ref<ItemGearWeapon>>& allowed) {
    const ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get();
    if (!weapon) return false;
    for (const auto& a : allowed)
        if (a && (a.get() == weapon || a->ID() == weapon->ID())) return true;
    return false;
}
}  // namespace SkillWeapons
