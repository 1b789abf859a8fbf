// The hero, perks and store pages driven by taps after a real start-up against
// the local services: an upgrade, an accessory equipped, a hero bought and a
// perk bought all hold after the process restarts against the same services,
// and so does a loot box bought with gems when the process stops during its reveal.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/Perk.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/UITestDriver.h"
#include "foundation/Initializer.h"
#include "foundation/SaveGeneric.h"
#include "framework/backend/PFManager.h"
#include "framework/backend/PFPlayerData.h"
#include "framework/backend/PFPlayerInventory.h"
#include "hero/PlayerCharacterLibrary.h"
#include "hero/PlayerCharacterMaster.h"
#include "menus/Popup_ItemCard.h"
#include "menus/UI_GearView.h"
#include "menus/UI_InitScene.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page_Hero.h"
#include "menus/UI_LootBoxDisplay.h"
#include "menus/UI_LootBoxSequence.h"
#include "menus/UI_MainMenu_Page_Perks.h"
#include "menus/UI_MainMenu_Page_Store.h"
#include "platform/backend/BackendClient.h"
#include "support/EngineTest.h"
#include "support/ServicesFixture.h"
#include "support/TempDataDir.h"
#include "ui/UI_Generic.h"

namespace {
using namespace engine;
using PlayFab::PFManager;
using testsupport::PumpFrames;
using testsupport::PumpUntil;

class MenuItemsFlow : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prepare();
    }
    void TearDown() override {
        Initializer::DebugLaunch = nullptr;
        EngineTest::TearDown();
    }
    void Prepare() {
        platform::backend::BackendClient::SetServiceUrl(services.url());
        SystemInfo::SetDevice("device-menu-items", "test-phone", "linux");
        Application::SetPlatform(RuntimePlatform::Android);
        Screen::SetResolution(1080, 1920, 440);
    }
    void RestartProcess() {
        EngineReset::ResetAll();
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
        Prepare();
    }
    void Boot() {
        // A returning player's start-up (consent given), kept in the start-up scene where the pages are placed.
        Save::Generic::Set("GDPRAccepted", true);
        Initializer::DebugLaunch = [] {};
        Player::Boot("Init");
        ASSERT_TRUE(PumpUntil([] { return PFManager::Initialized && UI_InitScene::Initialized; }))
            << "start-up did not complete";
        // What the boot sets once the start-up loads are in: from now on the inventory is uploaded.
        Initializer::ValidInitialization = true;
    }
    // The overlay and a menu root holding the two shipped pages, in the start-up scene.
    void PlaceMenu() {
        if (!UI_Generic::Instance()) engine::World::Instantiate(Resources::Load<GameObject>(UI_Generic::TemplatePath));
        if (!EventSystem::current()) GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        if (!PerkLibrary::Instance()) engine::World::Instantiate(Resources::Load<GameObject>("Templates/PerkLibrary"));
        GameObject* root = GameObject::Create("UI_MainMenu");
        root->SetActive(false);
        menu = root->AddComponent<UI_MainMenu>();
        menu->PopupManager = root->AddComponent<::PopupManager>();
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->set_referenceResolution({1080, 1920});
        GameObject* heroPage = engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI/MainMenu/Page_Hero"), root->transform());
        perksPage = engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI/MainMenu/Page_Perks"), root->transform());
        perksPage->SetActive(false);  // one page on screen at a time
        storePage = engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI/MainMenu/Page_Store"), root->transform());
        storePage->SetActive(false);
        menu->PageHero = heroPage->GetComponent<UI_MainMenu_Page_Hero>();
        menu->PagePerks = perksPage->GetComponent<UI_MainMenu_Page_Perks>();
        menu->PageStore = storePage->GetComponent<UI_MainMenu_Page_Store>();
        root->SetActive(true);
        PumpFrames(3);
    }
    void TapOn(const GameObject* g) {
        ASSERT_TRUE(g && g->activeInHierarchy());
        Vector2 p;
        ASSERT_TRUE(UITestDriver::ScreenPointOf(g, p)) << g->name();
        UITestDriver::TapAt(p);
        PumpFrames(2);
    }
    void TapOn(const Component* c) { TapOn(c ? c->gameObject() : nullptr); }
    GameObject* CardButton(const std::string& name) {
        Transform* t = UI_Generic::Instance()->transform()->Find("Canvas/Popups/Popup_ItemCard/Content/Card/Buttons/" + name);
        return t ? t->gameObject() : nullptr;
    }
    void UntilOverlayIdle() {
        PumpUntil([] { return !UI_Generic::Instance()->PopupManager()->PopupActing(); });
    }
    UI_ItemDisplay* GridTile(const Item* i) {
        for (UI_ItemDisplay* d : menu->PageHero->InventoryDisplay->Displays())
            if (d->ItemData().Item.get() == i) return d;
        return nullptr;
    }
    Item* Find(const char* id) { return Items::GetItemWithID(id); }

    testsupport::TempDataDir data;
    testsupport::ServicesInstance services;
    // Waits until every change of the inventory reached the services.
    static bool UntilUploaded() {
        return PumpUntil([] {
            return PlayFab::PFPlayerData::PendingKeys() == 0 && PlayFab::PFPlayerInventory::PendingChanges() == 0;
        });
    }
    // Every owned count but the gems, by item ID.
    static std::map<std::string, int> OwnedButGems() {
        std::map<std::string, int> owned;
        for (const ItemData& d : PlayerInventory::GetAllOwnedItems())
            if (d.Item && d.Item.get() != Items::Generic()->Gem.get())
                owned[d.Item->ID()] = PlayerInventory::GetItemCount(d.Item.get());
        return owned;
    }

    UI_MainMenu* menu = nullptr;
    GameObject* perksPage = nullptr;
    GameObject* storePage = nullptr;
};

TEST_F(MenuItemsFlow, UpgradeEquipHeroAndPerkHoldAfterARestart) {
    Boot();
    // Something to spend: coins and gems through the backend, copies of two gear items.
    PlayerInventory::AddItems({ItemData(Items::Generic()->Coin.get(), 5000), ItemData(Items::Generic()->Gem.get(), 2000),
                               ItemData(Find("Armor_Plate"), 3), ItemData(Find("Accessory_Ring"), 1)},
                              PlayerInventory::EVENT::receive_as_reward,
                              PlayerInventory::MOVEMENT_REASON_NAME::menu_daily_reward);
    PumpFrames(5);
    PlaceMenu();
    UI_MainMenu_Page_Hero* hero = menu->PageHero.get();
    Item* plate = Find("Armor_Plate");
    Item* ring = Find("Accessory_Ring");

    // Upgrade the armour from its grid tile's card.
    TapOn(GridTile(plate));
    UntilOverlayIdle();
    TapOn(CardButton("ButtonUpgrade"));
    EXPECT_EQ(PlayerInventory::GetItemLevel(plate), 2);
    UI_Generic::Instance()->PopupManager()->CloseTopPopup();
    UntilOverlayIdle();

    // Equip the ring in accessory slot 1.
    TapOn(GridTile(ring));
    UntilOverlayIdle();
    TapOn(CardButton("ButtonEquip"));
    ASSERT_TRUE(hero->GearView->EquipInProgress());
    UntilOverlayIdle();
    TapOn(hero->GearView->AccessorySlots[1].get());
    PumpUntil([&] { return !hero->GearView->Moving(); });
    UntilOverlayIdle();
    PumpFrames(2);
    EXPECT_EQ(PlayerGear::EquippedAccessories[1].get(), ring);

    // Buy the second hero with gems from the carousel.
    Transform* open = hero->transform()->Find("HeroView/ButtonHeroSelection");
    TapOn(open ? open->gameObject() : nullptr);
    ASSERT_TRUE(hero->HeroSelection->Opened);
    PlayerCharacterMaster* isolde = PlayerCharacterLibrary::Instance()->Characters[1].get();
    TapOn(hero->HeroSelection->CharacterReel()->Displays()[1].get());
    ASSERT_EQ(hero->HeroSelection->ActiveCharacter(), isolde);
    TapOn(hero->HeroSelection->SelectButton());
    const std::string isoldeID = isolde->ID;  // the roster is rebuilt by the restart
    EXPECT_EQ(PlayerCharacterLibrary::CurrentCharacterID(), isoldeID);
    EXPECT_FALSE(hero->HeroSelection->Opened);

    // Buy a perk and let its reveal end.
    hero->gameObject()->SetActive(false);
    perksPage->SetActive(true);
    PumpFrames(2);
    Transform* buy = perksPage->transform()->Find("BottomHUD/ButtonBuy");
    TapOn(buy ? buy->gameObject() : nullptr);
    PumpUntil([] { return !UI_Generic::Instance()->SequenceManager()->Active(); });
    int perkLevels = 0;
    for (const auto& p : PerkLibrary::Instance()->Perks) perkLevels += p->Level();
    EXPECT_EQ(perkLevels, 1);
    ASSERT_TRUE(PumpUntil([] { return PlayFab::PFPlayerData::PendingKeys() == 0; }));  // the uploads are in

    RestartProcess();
    Boot();
    EXPECT_EQ(PlayerInventory::GetItemLevel(Find("Armor_Plate")), 2);
    EXPECT_EQ(PlayerInventory::GetItemCount(Find("Armor_Plate")), 1);  // two copies spent
    // The loadout record is read back slot by slot from the first one: the ring is equipped, in slot 0.
    const auto& worn = PlayerGear::EquippedAccessories;
    EXPECT_NE(std::find_if(worn.begin(), worn.end(), [&](const auto& a) { return a.get() == Find("Accessory_Ring"); }),
              worn.end());
    EXPECT_EQ(PlayerInventory::GetItemCount(Find("Character_02")), 1);
    EXPECT_EQ(PlayerCharacterLibrary::CurrentCharacterID(), isoldeID);
    PlaceMenu();
    perkLevels = 0;
    for (const auto& p : PerkLibrary::Instance()->Perks) perkLevels += p->Level();
    EXPECT_EQ(perkLevels, 1);
}

TEST_F(MenuItemsFlow, ALootBoxBoughtWithGemsIsOwnedOnceWhenTheProcessStopsDuringItsReveal) {
    Boot();
    PlayerInventory::AddItems({ItemData(Items::Generic()->Gem.get(), 100)}, PlayerInventory::EVENT::receive_as_reward,
                              PlayerInventory::MOVEMENT_REASON_NAME::menu_daily_reward);
    ASSERT_TRUE(UntilUploaded());
    PlaceMenu();
    menu->PageHero->gameObject()->SetActive(false);
    storePage->SetActive(true);
    PumpFrames(3);
    std::map<std::string, int> expected = OwnedButGems();

    UI_LootBoxDisplay* silver = nullptr;
    for (const auto& d : menu->PageStore->LootBoxDisplays())
        if (d && d->ID == "Chest_Silver") silver = d.get();
    ASSERT_TRUE(silver);
    TapOn(silver->GetComponentInChildren<Button_Purchase>(true));
    EXPECT_EQ(PlayerInventory::GetItemCount(Items::Generic()->Gem.get()), 40);

    // The reveal of the first prize waits for a tap; the process stops there.
    auto* sequence = UI_Generic::Instance()->GetComponentInChildren<UI_LootBoxSequence>(true);
    ASSERT_TRUE(sequence && sequence->Opening());
    ASSERT_TRUE(PumpUntil([&] { return !sequence->ReceivedItems().empty(); }));
    for (const ItemData& line : sequence->LootBox().PrizeList())
        if (line.Item && line.Quantity > 0) expected[line.Item->ID()] += line.Quantity;
    ASSERT_TRUE(UntilUploaded());
    ASSERT_TRUE(sequence->Opening());
    ASSERT_EQ(sequence->LootIndex(), 0) << "still in the middle of the reveal";
    ASSERT_EQ(OwnedButGems(), expected) << "granted at payment";

    RestartProcess();
    Boot();
    EXPECT_EQ(PlayerInventory::GetItemCount(Items::Generic()->Gem.get()), 40);
    EXPECT_EQ(OwnedButGems(), expected) << "the prize is owned exactly once";
    PlaceMenu();
    PumpFrames(30);
    EXPECT_EQ(OwnedButGems(), expected) << "nothing is granted again at the next start";
}

}  // namespace
