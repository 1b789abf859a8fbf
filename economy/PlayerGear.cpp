/*
 * Holds the equipped weapon, armor and accessories and converts them to and from a JSON record of
 * item IDs. Equipping and unequipping change a slot, recompute the attributes and then raise
 * GearChanged. Loading a record or converting old save keys recomputes the attributes but raises
 * no event. Other methods answer questions from the same slots, comparing items by pointer.
 */
#include "economy/PlayerGear.h"

#include <nlohmann/json.hpp>

#include "economy/Attributes.h"
#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/Initializer.h"
#include "foundation/SaveGeneric.h"
#include "framework/backend/PFPlayerData.h"

using Json = nlohmann::ordered_json;

namespace {
bool ValidSlot(int index) { return index >= 0 && index < PlayerGear::AccessorySlots; }

// The slot of a member named "Accessory-" and one digit of a slot, else -1.
int AccessorySlotOf(const std::string& name) {
    static const std::string prefix = "Accessory-";
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return -1;
    // The digit '2' gives 2; a character below '0' gives a negative number, which ValidSlot turns
    // down.
    const int slot = name.back() - '0';
    return ValidSlot(slot) ? slot : -1;
}

template <class T>
T* As(Item* item) {
    return item ? item->GetComponent<T>() : nullptr;
}
}  // namespace

// The index matters only for accessories. A bad one returns before anything changes, so neither
// the attributes nor the listeners are touched.
void PlayerGear::EquipGear(ItemGear* gear, int index) {
    if (!gear) return;
    switch (gear->Type) {
        case ItemGear::GearType::Weapon: EquippedWeapon = gear->GetComponent<ItemGearWeapon>(); break;
        case ItemGear::GearType::Armor: EquippedArmor = gear->GetComponent<ItemGearArmor>(); break;
        case ItemGear::GearType::Accessory:
            if (!ValidSlot(index)) {
                engine::Debug::LogError("No accessory slot " + std::to_string(index));
                return;
            }
            EquippedAccessories[index] = gear->GetComponent<ItemGearAccessory>();
            break;
    }
    // Attributes come before the event so that listeners see stats that match the new gear.
    Attributes::Initialize();
    GearChanged.Invoke();
}

// The gear only tells which kind of slot to empty. Whatever sits in that slot is removed, without
// comparing it to the argument.
void PlayerGear::UnequipGear(ItemGear* gear, int index) {
    if (!gear) return;
    switch (gear->Type) {
        case ItemGear::GearType::Accessory:
            if (!ValidSlot(index)) {
                engine::Debug::LogError("No accessory slot " + std::to_string(index));
                return;
            }
            EquippedAccessories[index] = nullptr;
            break;
        case ItemGear::GearType::Armor: EquippedArmor = nullptr; break;
        case ItemGear::GearType::Weapon: EquippedWeapon = nullptr; break;
    }
    Attributes::Initialize();
    GearChanged.Invoke();
}

// The order is weapon, armor, then accessories by slot. Empty slots stay in the list as null, so
// callers must test each pointer.
std::vector<ItemGear*> PlayerGear::EquippedItems() {
    std::vector<ItemGear*> items{EquippedWeapon.get(), EquippedArmor.get()};
    for (const auto& slot : EquippedAccessories) items.push_back(slot.get());
    return items;
}

std::vector<ItemData> PlayerGear::UnequippedItems() {
    std::vector<ItemData> out;
    for (const ItemData& owned : PlayerInventory::Inventory) {
        Item* item = owned.Item.get();
        // An equipped item is left out altogether: a player who owns 3 of it and wears one sees
        // none of them here.
        if (item && !IsItemEquipped(item)) out.emplace_back(item, PlayerInventory::GetItemCount(item));
    }
    return out;
}

bool PlayerGear::IsItemEquipped(const Item* item) {
    if (!item) return false;
    for (ItemGear* gear : EquippedItems())
        if (gear && gear == item) return true;
    return false;
}

// Empties the slots only; it neither recomputes attributes nor raises GearChanged.
void PlayerGear::ClearGear() {
    EquippedWeapon = nullptr;
    EquippedArmor = nullptr;
    for (auto& slot : EquippedAccessories) slot = nullptr;
}

// Empty slots are left out, so no gear at all gives "{}". The slot number in each accessory's name
// lets LoadEquippedGear restore gaps, for example an accessory in slot 1 while slot 0 is empty.
std::string PlayerGear::EquippedItemsRecord() {
    Json o = Json::object();
    if (EquippedWeapon) o["Weapon"] = EquippedWeapon->ID();
    if (EquippedArmor) o["Armor"] = EquippedArmor->ID();
    for (int i = 0; i < AccessorySlots; ++i)
        if (EquippedAccessories[i]) o["Accessory-" + std::to_string(i)] = EquippedAccessories[i]->ID();
    return o.dump();
}

void PlayerGear::SaveEquippedGear() {
    // Before initialization has succeeded nothing is uploaded, so a half-loaded state cannot
    // replace the stored record.
    if (!Initializer::ValidInitialization) return;
    Save::Records::Upload(EquippedItemsSaveKey);
}

// Slots that the record does not name keep what they hold. With a debug gear set active the record
// is ignored entirely.
void PlayerGear::LoadEquippedGear(const std::string& json) {
    if (Initializer::DebugGearSet) return;
    // With exceptions turned off, malformed text yields a discarded value, which fails the
    // is_object test just like a valid array or number does.
    const Json record = Json::parse(json, nullptr, false);
    if (!record.is_object()) {
        engine::Debug::LogError(std::string("Unreadable player-data record ") + EquippedItemsSaveKey);
    } else {
        // "Accessory-i" goes back into slot i; a member without a free slot number of its own
        // (an older record's) takes the lowest slot left, in record order.
        std::array<bool, AccessorySlots> taken{};
        std::vector<ItemGearAccessory*> unplaced;
        for (auto it = record.begin(); it != record.end(); ++it) {
            // A value that is not a string becomes a null item, and its member then empties the
            // slot instead of being skipped.
            Item* item = it.value().is_string() ? Items::GetItemWithID(it.value().get<std::string>(), true) : nullptr;
            const std::string& name = it.key();
            if (name == "Weapon") {
                EquippedWeapon = As<ItemGearWeapon>(item);
            } else if (name == "Armor") {
                EquippedArmor = As<ItemGearArmor>(item);
            } else if (name.rfind("Accessory", 0) == 0) {
                const int slot = AccessorySlotOf(name);
                if (slot >= 0 && !taken[slot]) {
                    // Marked even when the item turns out null, so a numbered slot stays reserved
                    // and no unplaced accessory moves in.
                    taken[slot] = true;
                    EquippedAccessories[slot] = As<ItemGearAccessory>(item);
                } else {
                    unplaced.push_back(As<ItemGearAccessory>(item));
                }
            }
        }
        // Runs after the whole record is read, because a numbered member may follow an unnumbered
        // one. With two slots or more, "AccessoryX" followed by "Accessory-1" puts the second in
        // slot 1 and the first in slot 0. Accessories beyond the free slots are dropped.
        size_t next = 0;
        for (int slot = 0; slot < AccessorySlots && next < unplaced.size(); ++slot)
            if (!taken[slot]) {
                taken[slot] = true;
                EquippedAccessories[slot] = unplaced[next++];
            }
    }
    // Also reached after an unreadable record, so the player gets the registry's first weapon
    // whenever none is equipped. Without a registry or weapons in it, the slot stays empty.
    if (!EquippedWeapon) {
        Items* items = Items::Instance();
        if (items && !items->Weapons.empty()) EquippedWeapon = items->Weapons.front().get();
    }
    Attributes::Initialize();
}

void PlayerGear::TryConvertOldSaveFormat() {
    using Save::Keys::OldAccessory, Save::Keys::OldArmor, Save::Keys::OldWeapon;
    // The old weapon key alone decides whether there is anything to convert.
    if (!Save::Generic::HasKey(std::string(OldWeapon) + "0")) return;
    engine::Debug::Log("Converting old gear savedata");
    auto stored = [](const std::string& key) { return Items::GetItemWithID(Save::Generic::Get<std::string>(key, ""), true); };
    EquippedWeapon = As<ItemGearWeapon>(stored(std::string(OldWeapon) + "0"));
    EquippedArmor = As<ItemGearArmor>(stored(std::string(OldArmor) + "0"));
    for (int i = 0; i < AccessorySlots; ++i)
        EquippedAccessories[i] = As<ItemGearAccessory>(stored(OldAccessory + std::to_string(i)));
    // Removed only after all old values are read. With the weapon key gone, a later call returns
    // at once and cannot overwrite newer gear.
    Save::Generic::RemoveKey(std::string(OldWeapon) + "0");
    Save::Generic::RemoveKey(std::string(OldArmor) + "0");
    for (int i = 0; i < AccessorySlots; ++i) Save::Generic::RemoveKey(OldAccessory + std::to_string(i));
    Attributes::Initialize();
}

void PlayerGear::ResetState() {
    // Listeners are dropped along with the gear, so anything that outlives a reset has to
    // subscribe again.
    GearChanged.Clear();
    ClearGear();
}

namespace {
const bool kReset = (engine::EngineReset::Register("PlayerGear", [] { PlayerGear::ResetState(); }), true);
}
