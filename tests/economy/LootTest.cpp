/*
 * Checks the bag of loot gathered during a run. Items added through Loot gather in Loot::Current,
 * GrantLoot moves the unmarked ones into PlayerInventory, and Flush empties the bag so that the
 * next one can be granted. The fixture listens to the engine's log and keeps the granting lines,
 * so a test can count grants as well as compare inventory totals.
 */
#include <gtest/gtest.h>

#include "economy/EconomyFixture.h"
#include "economy/Loot.h"
#include "economy/PlayerInventory.h"
#include "foundation/SaveLevelInProgress.h"

namespace {

class LootTest : public testsupport::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        m_token = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType t) {
                // Other log lines are dropped here, so the size of grantLogs equals the number of
                // grants that really ran.
                if (t == engine::LogType::Log && m.starts_with("Granting loot...")) grantLogs.push_back(m);
            });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be gone before the fixture is destroyed.
        engine::Debug::logMessageReceived().Unsubscribe(m_token);
        EconomyTest::TearDown();
    }
    int Count(const std::string& id) { return PlayerInventory::GetItemCount(item(id)); }
    std::vector<std::string> grantLogs;

private:
    engine::EventToken m_token = 0;
};

TEST_F(LootTest, TheBagMergesByItemInOrderOfFirstArrivalAndKeepsItsOwnCopy) {
    ItemData coins(item("Currency_Coin"), 5);
    Loot::AddItem(coins);
    coins.Quantity = 99;  // the caller's pair is not stored
    Loot::AddItem(ItemData(item("Weapon_Spear"), 1));
    Loot::AddItem(ItemData(item("Currency_Coin"), 7));
    // A quantity of zero neither adds a third entry nor changes the spear's 1.
    Loot::AddItem(ItemData(item("Weapon_Spear"), 0));
    ASSERT_EQ(Loot::Current.size(), 2u);
    EXPECT_EQ(Loot::Current[0].Item.get(), item("Currency_Coin"));
    // 5 + 7 = 12; the 99 written into the caller's pair never reaches the bag.
    EXPECT_EQ(Loot::Current[0].Quantity, 12);
    EXPECT_EQ(Loot::Current[1].Item.get(), item("Weapon_Spear"));
    EXPECT_EQ(Loot::Current[1].Quantity, 1);
}

TEST_F(LootTest, AnEntryGrantedWhenItCameIsListedApartAndSkippedAtTheEnd) {
    Loot::AddItem(ItemData(item("Weapon_Spear"), 1));
    Loot::AddGrantedItem(ItemData(item("Weapon_Spear"), 2));  // bought from the salesman: in the inventory already
    // This one joins the unmarked entry, 1 + 1 = 2, and passes over the marked entry for the same
    // item.
    Loot::AddItem(ItemData(item("Weapon_Spear"), 1));
    ASSERT_EQ(Loot::Current.size(), 2u);
    EXPECT_EQ(Loot::Current[0].Quantity, 2);
    EXPECT_FALSE(Loot::AlreadyGranted(0));
    EXPECT_EQ(Loot::Current[1].Quantity, 2);
    EXPECT_TRUE(Loot::AlreadyGranted(1));
    Loot::GrantLoot();
    EXPECT_EQ(Count("Weapon_Spear"), 2);  // only the unmarked entry
    ASSERT_EQ(grantLogs.size(), 1u);
    EXPECT_NE(grantLogs[0].find("Quantity: 2 (granted already)"), std::string::npos);
    Loot::Flush();
    // Index 0 no longer exists after the flush, and asking about it answers false.
    EXPECT_FALSE(Loot::AlreadyGranted(0));
}

TEST_F(LootTest, TheBagIsGrantedOncePerRunAndStaysFilledForTheSummary) {
    Loot::AddItem(ItemData(item("Currency_Coin"), 12));
    Loot::AddItem(ItemData(item("Weapon_Spear"), 1));
    Loot::GrantLoot();
    ASSERT_EQ(grantLogs.size(), 1u);
    EXPECT_EQ(grantLogs[0], "Granting loot...\nItemID: Currency_Coin Quantity: 12\nItemID: Weapon_Spear Quantity: 1");
    EXPECT_EQ(Count("Currency_Coin"), 12);
    EXPECT_EQ(Count("Weapon_Spear"), 1);
    EXPECT_EQ(Loot::Current.size(), 2u);

    // Completion followed by abandonment (or any second end step) grants nothing more.
    Loot::GrantLoot();
    EXPECT_EQ(Count("Currency_Coin"), 12);
    EXPECT_EQ(Count("Weapon_Spear"), 1);
    // The second call does not even log, so the count stays at one.
    EXPECT_EQ(grantLogs.size(), 1u);

    // The next run's bag is granted again.
    Loot::Flush();
    EXPECT_TRUE(Loot::Current.empty());
    Loot::AddItem(ItemData(item("Currency_Coin"), 3));
    Loot::GrantLoot();
    // 12 from the first bag plus 3 from the second.
    EXPECT_EQ(Count("Currency_Coin"), 15);
}

TEST_F(LootTest, AnEmptyBagLogsTheHeaderAloneAndChangesNothing) {
    Loot::GrantLoot();
    ASSERT_EQ(grantLogs.size(), 1u);
    EXPECT_EQ(grantLogs[0], "Granting loot...");
    EXPECT_TRUE(PlayerInventory::Inventory.empty());
}

TEST_F(LootTest, TheResumeRecordReadsTheBagInBagOrder) {
    Loot::AddItem(ItemData(item("Weapon_Spear"), 2));
    Loot::AddItem(ItemData(item("Currency_Gem"), 4));
    Save::LevelInProgress::Data record;
    Save::LevelInProgress::Capture(record);
    // Vector equality also compares order, so a record sorted by id would fail.
    const std::vector<Save::LevelInProgress::Data::LootItem> expected{{"Weapon_Spear", 2}, {"Currency_Gem", 4}};
    EXPECT_EQ(record.Loot, expected);
}

}  // namespace
