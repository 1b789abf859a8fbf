/*
 * Checks the player's item counts and levels. AddItems, RemoveItems and the setters change the
 * records in PlayerInventory::Inventory, and the queries for owned, new and upgradeable items read
 * them. Counts and levels are saved as two separate JSON records and loaded back, and an older
 * format with one local key per item is converted. The fixture counts InventoryUpdated events,
 * which shows whether a change was announced and how often.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/PlayerInventory.h"
#include "economy/EconomyFixture.h"
#include "foundation/SaveGeneric.h"

namespace {

using Json = nlohmann::ordered_json;
using Reason = PlayerInventory::MOVEMENT_REASON_NAME;
using Event = PlayerInventory::EVENT;

class PlayerInventoryTest : public testsupport::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        PlayerInventory::InventoryUpdated.Subscribe([this] { ++updates; });
    }
    // Goes through the overload for a single item; the tests that need a batch call AddItems with
    // a list.
    void Grant(const std::string& id, int n) {
        PlayerInventory::AddItems(ItemData(item(id), n), Event::receive_as_reward, Reason::debug, true);
    }
    int updates = 0;
};

TEST_F(PlayerInventoryTest, ZeroGrantDoesNothing) {
    Grant("Currency_Coin", 0);
    // A negative amount is ignored like zero: no record appears and no update is raised.
    Grant("Currency_Coin", -3);
    EXPECT_EQ(PlayerInventory::GetItemCount(item("Currency_Coin")), 0);
    EXPECT_TRUE(PlayerInventory::Inventory.empty());
    EXPECT_EQ(updates, 0);
}

TEST_F(PlayerInventoryTest, GrantsMergeIntoOneRecordAndListNewGearOnce) {
    Grant("Weapon_Spear", 1);
    Grant("Weapon_Spear", 2);
    ASSERT_EQ(PlayerInventory::Inventory.size(), 1u);
    EXPECT_EQ(PlayerInventory::Inventory[0].Quantity, 3);
    EXPECT_EQ(PlayerInventory::GetItemCount(item("Weapon_Spear")), 3);
    // The second grant finds the spear listed already and does not list it again.
    ASSERT_EQ(PlayerInventory::UnviewedGear.size(), 1u);
    EXPECT_TRUE(PlayerInventory::HasNewItems());

    // Starts the count afresh, so the next check measures the batch alone.
    updates = 0;
    PlayerInventory::AddItems({ItemData(item("Weapon_Spear"), 1), ItemData(item("Currency_Gem"), 5),
                               ItemData(item("Armor_Plate"), 0)},
                              Event::receive_as_reward, Reason::debug);
    // Three items in one call raise one event. The spear goes from 3 to 4, the gem gets the second
    // record, and the armour with quantity 0 gets none.
    EXPECT_EQ(updates, 1);
    ASSERT_EQ(PlayerInventory::Inventory.size(), 2u);
    EXPECT_EQ(PlayerInventory::Inventory[0].Quantity, 4);
    EXPECT_EQ(PlayerInventory::Inventory[1].Item.get(), item("Currency_Gem"));

    PlayerInventory::OnItemViewed(item("Weapon_Spear"));
    // The spear was the only unviewed item; the gems granted with it do not count as new gear.
    EXPECT_FALSE(PlayerInventory::HasNewItems());
    EXPECT_FALSE(item("Weapon_Spear")->IsNew());
}

TEST_F(PlayerInventoryTest, RemovalNeverGoesBelowZero) {
    Grant("Currency_Gem", 5);
    PlayerInventory::RemoveItems(ItemData(item("Currency_Gem"), 3), true);
    EXPECT_EQ(PlayerInventory::GetItemCount(item("Currency_Gem")), 2);
    PlayerInventory::RemoveItems({ItemData(item("Currency_Gem"), 9)});
    // Taking 9 from the 2 that are left stops at 0.
    EXPECT_EQ(PlayerInventory::GetItemCount(item("Currency_Gem")), 0);
}

TEST_F(PlayerInventoryTest, OwnedItemsCountUpgradedGearWithoutCopies) {
    // A level alone makes the armour count as owned, with a quantity of 0. The loot box below has
    // neither a level nor copies and is left out.
    PlayerInventory::SetItemLevel(item("Armor_Plate"), 3);
    PlayerInventory::SetItemCount(item("LootBox_Wood"), 0);
    PlayerInventory::SetItemCount(item("Currency_Coin"), 7);
    const auto owned = PlayerInventory::GetAllOwnedItems();
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0].Item.get(), item("Armor_Plate"));
    EXPECT_EQ(owned[0].Quantity, 0);
    EXPECT_EQ(owned[1].Item.get(), item("Currency_Coin"));
    EXPECT_FALSE(PlayerInventory::LootBoxesInInventory());

    PlayerInventory::Initialize();
    // Initializing again neither doubles the two entries nor lists the loot box.
    EXPECT_EQ(PlayerInventory::Inventory.size(), 2u);
}

TEST_F(PlayerInventoryTest, UpgradeNeedsCoinsAsWellAsCopies) {
    Grant("Weapon_Bow", 5);  // level 1 needs 2 copies and 500 coins
    PlayerInventory::SetItemCount(item("Currency_Coin"), 499);
    // IsGearUpgradeable looks at level and copies but not at coins, so it is already true at 499.
    // HasUpgradeableItems wants the 500 coins too.
    EXPECT_TRUE(PlayerInventory::IsGearUpgradeable(as<ItemGear>("Weapon_Bow")));
    EXPECT_FALSE(PlayerInventory::HasUpgradeableItems());
    PlayerInventory::SetItemCount(item("Currency_Coin"), 500);
    EXPECT_TRUE(PlayerInventory::HasUpgradeableItems());
    PlayerInventory::SetItemLevel(item("Weapon_Bow"), 10);
    // At level 10 the bow no longer qualifies, although its five copies are still there.
    EXPECT_FALSE(PlayerInventory::IsGearUpgradeable(as<ItemGear>("Weapon_Bow")));
}

TEST_F(PlayerInventoryTest, RecordsHoldPrefixedIdsWithDecimalTextAndReadBack) {
    Grant("Currency_Coin", 120);
    PlayerInventory::SetItemLevel(item("Weapon_Bow"), 4);
    const Json counts = Json::parse(PlayerInventory::ItemCountsRecord());
    // Items with a count of zero are written as well, such as the spear below, so the size does
    // not depend on what is owned.
    ASSERT_EQ(counts.size(), 25u);
    // The first key is meaningful because ordered_json keeps the order of the text; plain
    // nlohmann::json would sort the keys.
    EXPECT_EQ(counts.begin().key(), "ItemCount-Weapon_Bow");
    EXPECT_EQ(counts["ItemCount-Currency_Coin"], "120");
    EXPECT_EQ(counts["ItemCount-Weapon_Spear"], "0");
    const Json levels = Json::parse(PlayerInventory::ItemLevelsRecord());
    EXPECT_EQ(levels.size(), 14u);
    EXPECT_EQ(levels["ItemLevel-Weapon_Bow"], "4");

    // Clears the state, so the values read below can come only from the loaded records.
    PlayerInventory::ResetState();
    PlayerInventory::LoadItemCounts(counts.dump());
    PlayerInventory::LoadItemLevels(levels.dump());
    EXPECT_EQ(PlayerInventory::GetItemCount(item("Currency_Coin")), 120);
    EXPECT_EQ(PlayerInventory::GetItemLevel(item("Weapon_Bow")), 4);
}

TEST_F(PlayerInventoryTest, LoadingSkipsUnknownItemsAndRaisesLowLevelsToOne) {
    PlayerInventory::LoadItemLevels(
        R"({"ItemLevel-Weapon_Bow":"0","ItemLevel-Armor_Robe":"3","ItemLevel-Gone":"5","ItemLevel-Armor_Plate":"x"})");
    EXPECT_EQ(PlayerInventory::GetItemLevel(item("Weapon_Bow")), 1);
    EXPECT_EQ(PlayerInventory::GetItemLevel(item("Armor_Robe")), 3);
    EXPECT_EQ(PlayerInventory::GetItemLevel(item("Armor_Plate")), 1);
    // The bow, raised from 0 to 1, and the robe have entries. The armour with the unreadable level
    // has none, and its 1 above is the default.
    EXPECT_EQ(Json::parse(PlayerInventory::ItemLevelsRecord()).size(), 2u);
    // The unknown item is skipped without an error line.
    EXPECT_EQ(errors.size(), 1u);  // the unreadable value

    PlayerInventory::LoadItemCounts(R"({"ItemCount-Currency_Gem":"7"})");
    EXPECT_EQ(PlayerInventory::GetItemCount(item("Currency_Coin")), 0);
    // A broken record keeps what was there.
    PlayerInventory::LoadItemCounts("{not json");
    EXPECT_EQ(PlayerInventory::GetItemCount(item("Currency_Gem")), 7);
}

TEST_F(PlayerInventoryTest, OldLocalFormatIsConvertedOnceWithLevelsOfAtLeastOne) {
    // With no old keys there is nothing to convert, and the record stays an empty object.
    PlayerInventory::TryConvertOldSaveFormat();
    EXPECT_EQ(Json::parse(PlayerInventory::ItemCountsRecord()).size(), 0u);

    Save::Generic::Set("ItemCount-Hunter's Bow", 3);  // counts were keyed by display name
    Save::Generic::Set("ItemCount-Gems", 40);
    Save::Generic::Set("ItemLevel-Armor_Robe", 5);
    // Old levels were keyed by id, unlike the counts, so this key matches no item: the bow ends at
    // level 1 rather than 9, yet the key is removed.
    Save::Generic::Set("ItemLevel-Hunter's Bow", 9);
    PlayerInventory::TryConvertOldSaveFormat();

    EXPECT_EQ(PlayerInventory::GetItemCount(item("Weapon_Bow")), 3);
    EXPECT_EQ(PlayerInventory::GetItemCount(item("Currency_Gem")), 40);
    EXPECT_EQ(PlayerInventory::GetItemLevel(item("Armor_Robe")), 5);
    const Json levels = Json::parse(PlayerInventory::ItemLevelsRecord());
    for (const auto& [name, value] : levels.items())
        EXPECT_NE(value, "0") << name;
    EXPECT_EQ(PlayerInventory::GetItemLevel(item("Weapon_Bow")), 1);
    for (const char* key : {"ItemCount-Hunter's Bow", "ItemCount-Gems", "ItemLevel-Armor_Robe", "ItemLevel-Hunter's Bow"})
        EXPECT_FALSE(Save::Generic::HasKey(key)) << key;
}

}  // namespace
