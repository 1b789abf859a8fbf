// The energy refill and the endless-mode list on the shipped menu's own popup stack.
#include "MainMenuFixture.h"

#include "framework/backend/PFPlayerInventory.h"
#include "levels/Level.h"
#include "menus/LoadingScreen.h"
#include "menus/Popup_EnergyRefill.h"
#include "menus/Popup_InfiniteMode.h"
#include "menus/UI_InfiniteModeButton.h"
#include "ui/PopupManager.h"

namespace {
using namespace engine;
using menutest::MainMenuFixture;
using TabState = UI_MainMenu_TabButton::STATE;

// Drives the energy refill popup and the endless-mode list through the loaded menu, then checks
// the inventory, the popup stack and the game mode. The helpers reach both popups through the menu
// object, and the tests put Settle between an action and its check so that opening and closing can
// finish first. The recharge caps and the game mode are static, so tests share them and TearDown
// has to reset them.
class EnergyPopupsTest : public MainMenuFixture {
protected:
    void TearDown() override {
        // Reset before the base teardown. A cap or the Infinity mode left behind would carry over
        // into the next test of the same process.
        PlayFab::PFPlayerInventory::RechargeTimes.clear();
        GameManager::SetGameMode(GameManager::GAMEMODE::Default);
        MainMenuFixture::TearDown();
    }
    static void Give(Item* item, int n) {
        using Economy = Analytics::QAN::Manager::EconomyEvents;
        PlayerInventory::AddItems(ItemData(item, n), Economy::EVENT::debug, Economy::MOVEMENT_REASON_NAME::debug, true);
    }
    static int Count(const Item* item) { return PlayerInventory::GetItemCount(item); }
    static Item* Gem() { return Items::Generic()->Gem.get(); }
    Popup_EnergyRefill* Refill() const { return menu->Popup_EnergyRefill.get(); }
    Popup_InfiniteMode* Endless() const { return menu->Popup_InfiniteMode.get(); }
    std::vector<UI_InfiniteModeButton*> Tiles() const { return Endless()->GetComponentsInChildren<UI_InfiniteModeButton>(true); }
    // True for a popup anywhere in the stack, not just on top, which lets a test see the list
    // while the refill lies over it.
    bool Stacked(const Popup* p) const { return menu->PopupManager->Contains(p); }
    // Returns null when no tile shows the world.
    UI_InfiniteModeButton* TileOf(const ::World* world) const {
        for (UI_InfiniteModeButton* t : Tiles())
            if (t->DisplayedWorld() == world) return t;
        return nullptr;
    }
};

// Both rows use a cap of 20, so only the valid-start flag differs: without it the refill grants 5,
// with it 20. From 3 energy, the purchase gives 8 or 23, and the ad then makes it 9 or 24.
TEST_F(EnergyPopupsTest, TheGemRefillGrantsTheBackendCapOrFiveBeforeAValidStart) {
    struct Case {
        bool valid;
        int cap, granted;
        const char* text;
    } cases[] = {{false, 20, 5, "x5"}, {true, 20, 20, "x20"}};
    for (const Case& c : cases) {
        // The cap is read when the menu scene starts.
        Initializer::ValidInitialization = c.valid;
        PlayFab::PFPlayerInventory::RechargeTimes["EN"].RechargeMax = c.cap;
        LoadMenu();
        ASSERT_TRUE(Refill());
        EXPECT_EQ(Refill()->EnergyCountWithGems(), c.granted);
        EXPECT_EQ(Refill()->GetComponentInChildren<Text>(true)->text(), c.text);
        // Gems go to zero first, then up by exactly one refill price, so a single purchase empties
        // the balance and the second one below cannot be paid.
        PlayerInventory::SetItemCount(Gem(), 0);
        PlayerInventory::SetItemCount(Energy(), 3);
        Give(Gem(), MetaData::EnergyRefillGemPrice());
        menu->OpenEnergyRefillPopup();
        Settle(30);
        ASSERT_TRUE(Stacked(Refill()));
        Refill()->PurchaseWithGems();
        EXPECT_EQ(Count(Gem()), 0);
        EXPECT_EQ(Count(Energy()), 3 + c.granted);
        Settle(60);
        EXPECT_TRUE(menu->PopupManager->Popups().empty()) << "the menu's top popup closed";
        Refill()->PurchaseWithGems();  // no gems left: nothing granted
        EXPECT_EQ(Count(Energy()), 3 + c.granted);
        // The ad reward costs no gems: it adds one energy although the balance is zero and the
        // popup has already closed.
        Refill()->OnAdSuccess();
        EXPECT_EQ(Count(Energy()), 4 + c.granted);
    }
}

// Opening the list turns swiping off and makes tab 2 a back button; closing it has to restore
// both.
TEST_F(EnergyPopupsTest, TheEndlessListHasOneTileAWorldAndOpensOnTheMenuStackWithoutSwiping) {
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), WorldManager::m_worlds.size()) << "built once when the menu starts";
    for (size_t i = 0; i < tiles.size(); ++i) {
        ::World* world = WorldManager::m_worlds[i].get();
        // Tiles follow the order of m_worlds, so index i means the same world in both lists.
        EXPECT_EQ(tiles[i]->DisplayedWorld(), world) << i;
        EXPECT_FALSE(tiles[i]->Unlocked()) << "no world completed yet";
        EXPECT_EQ(tiles[i]->GetComponentInChildren<Text>(true)->text(), world->InfinityLevelName()) << i;
    }

    Settle();
    adventure->OpenInfiniteMenu();
    Settle(30);
    EXPECT_TRUE(Stacked(Endless()));
    EXPECT_FALSE(UI_MainMenu_Pages::m_swipeEnabled);
    EXPECT_EQ(TabOf(2)->State(), TabState::BackButton);
    // With swiping off, even a 300-unit drag has to leave page 2 active.
    DragBy(-300.f, 4);
    EXPECT_EQ(ActiveIndex(), 2) << "no swipe while the list is open";

    tiles[0]->Play();  // locked: nothing
    EXPECT_NE(GameManager::GameMode(), GameManager::GAMEMODE::Infinity);

    UI_MainMenu_TabButtons::OnBackButtonPressed();  // the back tab closes it
    Settle(60);
    EXPECT_TRUE(menu->PopupManager->Popups().empty());
    EXPECT_TRUE(UI_MainMenu_Pages::m_swipeEnabled);
    EXPECT_EQ(TabOf(2)->State(), TabState::Active);
}

// Completes every level of the first world in BeforeMenu, because the tiles are built once when
// the menu starts and a later completion would come too late for them.
class EndlessWithAFinishedWorld : public EnergyPopupsTest {
protected:
    void BeforeMenu() override { Complete(FirstWorld(), FirstWorld()->Levels.size()); }
};

// Tries the same unlocked tile with 0 and then 2 energy. The first press only opens the refill;
// the second takes one, leaving 1, and starts the world's infinity level.
TEST_F(EndlessWithAFinishedWorld, EntrySpendsOneEnergyOrOpensTheRefillOnTheMenuStack) {
    ::World* forest = FirstWorld();
    UI_InfiniteModeButton* tile = TileOf(forest);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tile->Unlocked());
    // Entry is charged only after a valid start, so without this flag the empty balance would not
    // lead to the refill.
    Initializer::ValidInitialization = true;
    PlayerInventory::SetItemCount(Energy(), 0);
    Settle();
    menu->OpenInfiniteMenu();
    Settle(30);

    tile->Play();  // no energy
    Settle(30);
    EXPECT_TRUE(Stacked(Refill()));
    EXPECT_TRUE(Stacked(Endless())) << "the refill opens over the list";
    EXPECT_FALSE(LoadingScreen::Instance());
    menu->PopupManager->CloseTopPopup();
    // Waits for the refill to leave the stack before the tile is pressed again.
    Settle(60);
    ASSERT_FALSE(Stacked(Refill()));

    PlayerInventory::SetItemCount(Energy(), 2);
    tile->Play();
    EXPECT_EQ(Count(Energy()), 1);
    EXPECT_EQ(GameManager::GameMode(), GameManager::GAMEMODE::Infinity);
    EXPECT_EQ(WorldManager::Level(), forest->InfinityLevel.get());
    EXPECT_TRUE(LoadingScreen::Instance());
}

// Starts with zero energy: the mode still changes to Infinity, and the count stays at 0 instead of
// opening the refill or going negative.
TEST_F(EndlessWithAFinishedWorld, BeforeAValidStartTheEntryCostsNothing) {
    PlayerInventory::SetItemCount(Energy(), 0);
    TileOf(FirstWorld())->Play();
    EXPECT_EQ(GameManager::GameMode(), GameManager::GAMEMODE::Infinity);
    EXPECT_EQ(Count(Energy()), 0);
}

}  // namespace
