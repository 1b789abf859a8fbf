#pragma once
// A clean engine with the shipped sheets and item registry, an empty inventory
// and its own data folder: the base of the menu tests that buy and grant.
#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/PurchasingManager.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace menustest {

class ShippedEconomyTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Save::Generic::ResetForTests();
        MetaData::Initialize();
        PlayerInventory::ResetState();
        PurchasingManager::ResetForTests();
        engine::World::Instantiate(engine::Resources::Load<engine::GameObject>("Templates/Items"));
    }
    void TearDown() override {
        PlayerInventory::ResetState();
        Save::Generic::ResetForTests();
        EngineTest::TearDown();
    }
    static void Give(Item* item, int n) {
        using Economy = Analytics::QAN::Manager::EconomyEvents;
        PlayerInventory::AddItems(ItemData(item, n), Economy::EVENT::debug, Economy::MOVEMENT_REASON_NAME::debug, true);
    }
    static int Count(const Item* item) { return PlayerInventory::GetItemCount(item); }

    testsupport::TempDataDir data;
};

}  // namespace menustest
