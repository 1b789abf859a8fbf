// The start-up's default items: granted once, default gear seen and equipped, owned items left alone.
#include <gtest/gtest.h>

#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "engine/Resources.h"
#include "foundation/Initializer.h"
#include "foundation/SaveGeneric.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using engine::GameObject;

namespace {

class InitializerTest : public testsupport::EngineTest {
protected:
    InitializerTest() { Save::Generic::ResetForTests(); }
    ~InitializerTest() override { Save::Generic::ResetForTests(); }
    void SetUp() override {
        EngineTest::SetUp();
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
        engine::World::Instantiate(engine::Resources::Load<GameObject>("Templates/Items"));
        ASSERT_NE(Items::Instance(), nullptr);
        ASSERT_FALSE(Items::Instance()->m_defaultItems.empty());
        bow = Items::Instance()->m_defaultItems.front().get();
        ASSERT_NE(bow, nullptr);
        ASSERT_NE(bow->GetComponent<ItemGearWeapon>(), nullptr) << "the default item here is a weapon";
    }
    void TearDown() override {
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
        EngineTest::TearDown();
    }
    testsupport::TempDataDir data;
    Item* bow = nullptr;
};

TEST_F(InitializerTest, AFreshPlayerGetsOneOfEachDefaultItemSeenAndEquipped) {
    PlayerInventory::Initialize();
    Initializer::EnsurePlayerHasDefaultItems();
    EXPECT_EQ(PlayerInventory::GetItemCount(bow), 1);
    EXPECT_FALSE(bow->IsNew());
    EXPECT_EQ(PlayerGear::EquippedWeapon.get(), bow->GetComponent<ItemGearWeapon>());
    // A second pass (after the next player-data load) grants nothing more.
    Initializer::EnsurePlayerHasDefaultItems();
    EXPECT_EQ(PlayerInventory::GetItemCount(bow), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(InitializerTest, AnOwnedDefaultItemIsNeitherGrantedAgainNorReequipped) {
    PlayerInventory::Initialize();
    PlayerInventory::SetItemCount(bow, 2);
    auto* spear = Items::GetItemWithID("Weapon_Spear")->GetComponent<ItemGearWeapon>();
    ASSERT_NE(spear, nullptr);
    PlayerGear::EquipGear(spear, 0);
    Initializer::EnsurePlayerHasDefaultItems();
    EXPECT_EQ(PlayerInventory::GetItemCount(bow), 2);
    EXPECT_EQ(PlayerGear::EquippedWeapon.get(), spear);
}

}  // namespace
