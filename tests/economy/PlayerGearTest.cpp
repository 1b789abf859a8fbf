/*
 * Checks which gear is equipped and how it is saved. EquipGear and UnequipGear change the slots,
 * EquippedItemsRecord turns them into JSON text, and LoadEquippedGear fills them again from such
 * text, repairing what it cannot place. An older format with one local key per slot is converted
 * by TryConvertOldSaveFormat. The tests compare the whole loadout as a list of ids, so an item in
 * the wrong slot shows up as well as a missing one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/Attributes.h"
#include "economy/EconomyFixture.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "foundation/SaveGeneric.h"

namespace {

using Json = nlohmann::ordered_json;

class PlayerGearTest : public testsupport::EconomyTest {
protected:
    ItemGear* gear(const std::string& id) { return as<ItemGear>(id); }
    // The list has the weapon first, the armour second and accessory slots 0 to 3 after them, so
    // accessory slot n is at index n + 2. An empty slot reads "-".
    std::vector<std::string> Loadout() {
        std::vector<std::string> ids;
        for (ItemGear* g : PlayerGear::EquippedItems()) ids.push_back(g ? g->ID() : "-");
        return ids;
    }
};

TEST_F(PlayerGearTest, LoadingPutsAccessoriesBackIntoTheirSavedSlotsAndAlwaysArmsAWeapon) {
    struct Case {
        const char* record;
        std::vector<std::string> loadout;
    };
    // In the third row Accessory-0 claims slot 0 although the unnumbered feather comes earlier in
    // the text. The feather, the amulet (9 is out of range) and the bracelet ("0x" is not a
    // number) then fill slots 1, 2 and 3. In the fourth row all four slots are taken, so
    // Accessory-4 and Accessory-5 are dropped. An id that names no item leaves its slot empty.
    const Case cases[] = {
        {R"({"Weapon":"Weapon_Spear","Accessory-3":"Accessory_Ring"})",
         {"Weapon_Spear", "-", "-", "-", "-", "Accessory_Ring"}},
        {R"({"Weapon":"Weapon_Spear","Accessory-2":"Accessory_Amulet","Accessory-0":"Accessory_Ring"})",
         {"Weapon_Spear", "-", "Accessory_Ring", "-", "Accessory_Amulet", "-"}},
        // Members without a slot number of their own take the lowest free slots in record order.
        {R"({"Weapon":"Weapon_Spear","Accessory":"Accessory_Feather","Accessory-0":"Accessory_Ring",
             "Accessory-9":"Accessory_Amulet","Accessory-0x":"Accessory_Bracelet"})",
         {"Weapon_Spear", "-", "Accessory_Ring", "Accessory_Feather", "Accessory_Amulet", "Accessory_Bracelet"}},

        {R"({"Weapon":"Weapon_Bomb","Armor":"Armor_Robe","Accessory-0":"Accessory_Ring","Accessory-1":"Accessory_Amulet",
             "Accessory-2":"Accessory_Bracelet","Accessory-3":"Accessory_Feather","Accessory-4":"Accessory_Ring",
             "Accessory-5":"Accessory_Amulet"})",
         {"Weapon_Bomb", "Armor_Robe", "Accessory_Ring", "Accessory_Amulet", "Accessory_Bracelet", "Accessory_Feather"}},
        // A weapon member naming an armour: no weapon from it, the first weapon instead.
        {R"({"Weapon":"Armor_Plate","Armor":"Weapon_Bow","Accessory-0":"Gone"})",
         {"Weapon_Bow", "-", "-", "-", "-", "-"}},
        {"not json", {"Weapon_Bow", "-", "-", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        // Empties the slots so that nothing from the row before can pass for a loaded item.
        PlayerGear::ClearGear();
        PlayerGear::LoadEquippedGear(c.record);
        EXPECT_EQ(Loadout(), c.loadout) << c.record;
    }
}

TEST_F(PlayerGearTest, ARingSavedInSlotOneReloadsInSlotOne) {
    PlayerGear::EquipGear(gear("Weapon_Bow"), 0);
    PlayerGear::EquipGear(gear("Accessory_Ring"), 1);
    PlayerGear::EquipGear(gear("Accessory_Feather"), 3);
    const std::string record = PlayerGear::EquippedItemsRecord();
    const auto saved = Loadout();
    PlayerGear::ClearGear();
    PlayerGear::LoadEquippedGear(record);
    EXPECT_EQ(Loadout(), saved);
    EXPECT_EQ(PlayerGear::EquippedAccessories[1].get(), gear("Accessory_Ring"));
    // Saving the reloaded gear gives the same text, so repeated saves and loads do not drift.
    EXPECT_EQ(PlayerGear::EquippedItemsRecord(), record);
}

TEST_F(PlayerGearTest, EquipAndUnequipKeepSixEntriesAndTheRecordSkipsEmptySlots) {
    int changes = 0;
    PlayerGear::GearChanged.Subscribe([&] { ++changes; });
    PlayerGear::EquipGear(gear("Weapon_Bow"), 0);
    PlayerGear::EquipGear(gear("Accessory_Ring"), 2);
    PlayerGear::EquipGear(gear("Accessory_Amulet"), 3);
    EXPECT_EQ(changes, 3);
    EXPECT_GT(Attributes::Damage, 0.f);  // each change recomputes the stats

    PlayerGear::UnequipGear(gear("Accessory_Ring"), 2);
    // The amulet stays in slot 3; the accessories do not move up to fill the gap.
    EXPECT_EQ(Loadout(), (std::vector<std::string>{"Weapon_Bow", "-", "-", "-", "-", "Accessory_Amulet"}));
    // The slot number is part of the key, which is how the gap survives a reload.
    EXPECT_EQ(PlayerGear::EquippedItemsRecord(), R"({"Weapon":"Weapon_Bow","Accessory-3":"Accessory_Amulet"})");
    EXPECT_TRUE(item("Weapon_Bow")->Equipped());
    EXPECT_FALSE(item("Accessory_Ring")->Equipped());
    EXPECT_FALSE(PlayerGear::IsItemEquipped(nullptr));

    // A slot out of range changes nothing.
    PlayerGear::EquipGear(gear("Accessory_Ring"), 4);
    // Three equips and one unequip make four; the refused equip raises no event but does log an
    // error.
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(errors.empty());
}

TEST_F(PlayerGearTest, ReplacedAccessoryBecomesUnequipped) {
    using R = PlayerInventory::MOVEMENT_REASON_NAME;
    // Two feathers are granted, so the result shows whether an equipped item is left out
    // altogether or merely loses one copy.
    PlayerInventory::AddItems({ItemData(item("Accessory_Ring"), 1), ItemData(item("Accessory_Feather"), 2),
                               ItemData(item("Currency_Coin"), 5)},
                              PlayerInventory::EVENT::receive_as_reward, R::debug);
    PlayerGear::EquipGear(gear("Accessory_Ring"), 1);
    PlayerGear::EquipGear(gear("Accessory_Feather"), 1);
    const auto unequipped = PlayerGear::UnequippedItems();
    // The feather is missing despite its two copies, because it is equipped. The ring it pushed
    // out is listed again, and so are the coins, which are not gear at all.
    ASSERT_EQ(unequipped.size(), 2u);
    EXPECT_EQ(unequipped[0].Item.get(), item("Accessory_Ring"));
    EXPECT_EQ(unequipped[1].Item.get(), item("Currency_Coin"));
    EXPECT_EQ(unequipped[1].Quantity, 5);
}

TEST_F(PlayerGearTest, OldLocalKeysAreConvertedOnceAndRemoved) {
    Save::Generic::Set<std::string>("Weapon-0", "Weapon_Staff");
    Save::Generic::Set<std::string>("Armor-0", "Accessory_Ring");  // wrong kind
    Save::Generic::Set<std::string>("Accessory-1", "Accessory_Feather");
    PlayerGear::TryConvertOldSaveFormat();
    EXPECT_EQ(Loadout(), (std::vector<std::string>{"Weapon_Staff", "-", "-", "Accessory_Feather", "-", "-"}));
    // The key of the wrong kind is removed too, although its item was not equipped.
    for (const char* key : {"Weapon-0", "Armor-0", "Accessory-1"}) EXPECT_FALSE(Save::Generic::HasKey(key)) << key;

    PlayerGear::ClearGear();
    PlayerGear::TryConvertOldSaveFormat();
    // With the old keys gone the second conversion equips nothing. Unlike LoadEquippedGear, it
    // does not fall back to a first weapon.
    EXPECT_EQ(PlayerGear::EquippedWeapon.get(), nullptr);
}

}  // namespace
