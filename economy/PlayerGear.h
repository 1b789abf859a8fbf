#pragma once
// The equipped gear loadout.
#include "engine/Event.h"

class ItemGearWeapon;

class PlayerGear {
public:
    static void ClearGear();
    static void SaveEquippedGear();
    // The equipped weapon, or null.
    static ItemGearWeapon* EquippedWeapon();
    // Raised after every change of the loadout.
    static inline engine::Event<> GearChanged;
};
