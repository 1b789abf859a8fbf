#pragma once
// The hero's loadout: one weapon, one armour and four accessory slots.
// Process state; the backend keeps it as the record "EquippedItems".
#include <array>
#include <string>
#include <vector>

#include "economy/Item.h"
#include "economy/ItemData.h"
#include "engine/Event.h"
#include "foundation/SaveRecords.h"

class PlayerGear {
public:
    static constexpr const char* EquippedItemsSaveKey = Save::Keys::EquippedItems;
    static constexpr int AccessorySlots = 4;

    static inline engine::Event<> GearChanged;
    static inline engine::Ref<ItemGearWeapon> EquippedWeapon;
    static inline engine::Ref<ItemGearArmor> EquippedArmor;
    // Always four slots; an empty slot is none.
    static inline std::array<engine::Ref<ItemGearAccessory>, AccessorySlots> EquippedAccessories;

    static void EquipGear(ItemGear* gear, int index);
    static void UnequipGear(ItemGear* gear, int index);
    // Weapon, armour, then the four accessory slots; empty entries included.
    static std::vector<ItemGear*> EquippedItems();
    static std::vector<ItemData> UnequippedItems();
    static bool IsItemEquipped(const Item* item);
    static void ClearGear();

    static void SaveEquippedGear();
    // The JSON text of the backend record.
    static std::string EquippedItemsRecord();
    static void LoadEquippedGear(const std::string& json);
    static void TryConvertOldSaveFormat();

    static void ResetState();
};
