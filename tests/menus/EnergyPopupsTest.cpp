// The energy refill and the endless-mode entry from their shipped templates.
#include <gtest/gtest.h>

#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/PurchasingManager.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "foundation/GameManager.h"
#include "foundation/Initializer.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "framework/backend/PFPlayerInventory.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/Popup_EnergyRefill.h"
#include "menus/Popup_InfiniteMode.h"
#include "ShippedEconomyTest.h"
#include "support/TempDataDir.h"
#include "ui/PopupManager.h"

namespace {
using namespace engine;

class EnergyPopupsTest : public menustest::ShippedEconomyTest {
protected:
    void SetUp() override {
        ShippedEconomyTest::SetUp();
        PlayFab::PFPlayerInventory::RechargeTimes.clear();
        stack = GameObject::Create("Menu")->AddComponent<PopupManager>();
        gem = Items::GetItemWithID("Currency_Gem");
        energy = Items::GetItemWithID("Currency_Energy");
    }
    void TearDown() override {
        Initializer::ValidInitialization = false;
        PlayFab::PFPlayerInventory::RechargeTimes.clear();
        WorldManager::m_worlds.clear();
        ShippedEconomyTest::TearDown();
    }
    template <class T>
    T* Place(const char* name) {
        GameObject* g = engine::World::Instantiate(Resources::Load<GameObject>(std::string("Templates/UI/MainMenu/") + name),
                                                   stack->transform());
        Player::RunFrames(2);
        return g->GetComponent<T>();
    }
    PopupManager* stack = nullptr;
    Item *gem = nullptr, *energy = nullptr;
};

TEST_F(EnergyPopupsTest, TheGemRefillGrantsTheBackendCapOrFiveBeforeAValidStart) {
    struct Case {
        bool valid;
        int cap, granted;
        const char* text;
    } cases[] = {{false, 20, 5, "x5"}, {true, 20, 20, "x20"}};
    for (const Case& c : cases) {
        PlayerInventory::ResetState();
        Initializer::ValidInitialization = c.valid;
        PlayFab::PFPlayerInventory::RechargeTimes["EN"].RechargeMax = c.cap;
        auto* popup = Place<Popup_EnergyRefill>("Popup_EnergyRefill");
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->EnergyCountWithGems(), c.granted);
        EXPECT_EQ(popup->GetComponentInChildren<Text>(true)->text(), c.text);
        Give(gem, MetaData::EnergyRefillGemPrice());
        Give(energy, 3);
        stack->OpenPopup(popup);
        Player::RunFrames(30);
        popup->PurchaseWithGems();
        EXPECT_EQ(PlayerInventory::GetItemCount(gem), 0);
        EXPECT_EQ(PlayerInventory::GetItemCount(energy), 3 + c.granted);
        Player::RunFrames(60);
        EXPECT_FALSE(popup->IsOpen());
        popup->PurchaseWithGems();  // no gems left: nothing granted
        EXPECT_EQ(PlayerInventory::GetItemCount(energy), 3 + c.granted);
        popup->OnAdSuccess();
        EXPECT_EQ(PlayerInventory::GetItemCount(energy), 4 + c.granted);
        engine::World::Destroy(popup->gameObject());
        Player::Step();
    }
}

TEST_F(EnergyPopupsTest, EndlessModeSpendsOneEnergyOrOpensTheRefill) {
    auto* refill = Place<Popup_EnergyRefill>("Popup_EnergyRefill");
    auto* endless = Place<Popup_InfiniteMode>("Popup_InfiniteMode");
    ASSERT_TRUE(refill && endless);
    auto* forest = GameObject::Create("Forest")->AddComponent<::World>();
    forest->Levels.push_back(GameObject::Create("Forest_Level1")->AddComponent<Level>());
    forest->InfinityLevel = GameObject::Create("Forest_Infinity")->AddComponent<Level>();
    WorldManager::m_worlds = {forest};
    Initializer::ValidInitialization = true;

    endless->Play(forest);  // no energy
    Player::RunFrames(30);
    EXPECT_TRUE(refill->IsOpen());
    EXPECT_NE(GameManager::GameMode(), GameManager::GAMEMODE::Infinity);
    stack->CloseTopPopup();
    Player::RunFrames(60);

    Give(energy, 2);
    endless->Play(forest);
    EXPECT_EQ(PlayerInventory::GetItemCount(energy), 1);
    EXPECT_EQ(GameManager::GameMode(), GameManager::GAMEMODE::Infinity);
    EXPECT_EQ(WorldManager::Level(), forest->InfinityLevel.get());
    GameManager::SetGameMode(GameManager::GAMEMODE::Default);
}

}  // namespace
