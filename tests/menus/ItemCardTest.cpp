// The item card on the overlay: what it shows per state and kind, and the upgrade.
#include "MenuViewsFixture.h"
#include "engine/Animation.h"
#include "menus/Popup_ItemCard.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_ItemQuantityDisplay.h"

using namespace engine;
using menutest::MenuViewsTest;
using State = Popup_ItemCard::State;

namespace {

// Opens the item card on the overlay and checks what it shows for each item and state, and what an
// upgrade costs or why it is refused. Show waits until the overlay stack is idle, so checks run on
// a settled card. An upgrade needs enough copies and enough coins; tests supply plenty of one and
// too little of the other to reach each refusal. The same card object is used throughout and is
// looked up once in SetUp.
class ItemCard : public MenuViewsTest {
protected:
    void SetUp() override {
        MenuViewsTest::SetUp();
        // The lookup includes inactive objects because the card has not been opened yet.
        card = overlay->GetComponentInChildren<Popup_ItemCard>(true);
        ASSERT_TRUE(card);
    }
    void Show(Item* i, State state) {
        overlay->ShowItemCard(ItemData(i, 1), state);
        UntilIdle(OverlayStack());
    }
    // Counts as shown only if every parent is active too. A path that does not exist also reads as
    // not shown.
    bool Shown(const std::string& path) const {
        Transform* t = card->transform()->Find("Content/Card/" + path);
        return t && t->gameObject()->activeInHierarchy();
    }
    // The path must exist and carry a Text; unlike in Shown, a missing one is not handled.
    std::string TextAt(const std::string& path) const {
        return card->transform()->Find("Content/Card/" + path)->gameObject()->GetComponent<Text>()->text();
    }
    std::string Toast() const { return overlay->Notification()->TextField()->text(); }
    Popup_ItemCard* card = nullptr;
};

// An equipped weapon offers neither equip nor unequip, while equipped armour can be taken off.
// Weapons show mods, armour shows stats, and a loot box shows neither.
TEST_F(ItemCard, StateAndKindChooseAreasAndButtons) {
    auto* bow = gear<ItemGearWeapon>("Weapon_Bow");
    auto* plate = gear<ItemGearArmor>("Armor_Plate");
    Item* box = item("LootBox_Wood");
    Own(bow, 1);
    Own(plate, 1);
    PlayerGear::EquipGear(bow, 0);
    PlayerGear::EquipGear(plate, 0);
    struct Case {
        const char* what;
        Item* item;
        State state;
        bool level, buttons, equip, unequip, stats, mods;
    };
    const Case cases[] = {
        {"equipped weapon", bow, State::PlayerGear, true, true, false, false, false, true},
        {"equipped armour", plate, State::PlayerGear, true, true, false, true, true, false},
        {"gear for display", plate, State::DisplayOnly, false, false, false, true, true, false},
        {"loot box", box, State::PlayerGear, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.item, c.state);
        EXPECT_EQ(Shown("LevelArea"), c.level);
        EXPECT_EQ(Shown("Buttons"), c.buttons);
        // The two buttons are compared only for gear whose button area is visible, so the equip
        // and unequip columns of the display-only and loot box rows have no effect.
        if (c.buttons && c.item != box) {
            EXPECT_EQ(Shown("Buttons/ButtonEquip"), c.equip);
            EXPECT_EQ(Shown("Buttons/ButtonUnequip"), c.unequip);
        }
        EXPECT_EQ(Shown("Stats"), c.stats);
        EXPECT_EQ(Shown("WeaponMods"), c.mods);
        EXPECT_EQ(Shown("Spacer"), c.item != box);
        EXPECT_EQ(TextAt("Name"), c.item->Name());
        OverlayStack()->CloseTopPopup();
        // Lets the card finish closing, so that the next case opens it on an idle stack.
        UntilIdle(OverlayStack());
    }
    Show(bow, State::PlayerGear);
    EXPECT_EQ(card->WeaponModDisplays().size(), bow->m_supportedWeaponMods.size());
    EXPECT_EQ(TextAt("LevelArea/Level"), "Level 1");
}

// Three copies are owned, yet the level limit alone hides the button and replaces the copy count
// in the bar.
TEST_F(ItemCard, AtMaximumLevelNoUpgradeAndTheBarSaysSo) {
    auto* ring = gear<ItemGear>("Accessory_Ring");
    Own(ring, 3);
    PlayerInventory::SetItemLevel(ring, ItemGear::MaxLevel());
    Show(ring, State::PlayerGear);
    EXPECT_FALSE(Shown("Buttons/ButtonUpgrade"));
    EXPECT_EQ(TextAt("LevelArea/CopiesBar/Slider/Count"), "MAX LEVEL");
}

TEST_F(ItemCard, AnUpgradeSpendsCoinsAndCopiesOnceAndRaisesTheLevelByOne) {
    auto* plate = gear<ItemGearArmor>("Armor_Plate");
    Own(plate, 5);
    Own(coin(), 1200);
    Show(plate, State::PlayerGear);
    ASSERT_TRUE(card->GetComponentInChildren<Button_Upgrade>(true)->CanUpgrade());
    EXPECT_EQ(TextAt("Buttons/ButtonUpgrade/Price"), "500");
    // Kept as text, so the test only requires that the stat changes and does not depend on its
    // formula.
    const std::string before = card->StatItems().front()->TextStat()->text();

    card->UpgradeItem();
    EXPECT_EQ(plate->Level(), 2);
    EXPECT_EQ(PlayerInventory::GetItemCount(coin()), 700);   // 500 for level 1
    EXPECT_EQ(PlayerInventory::GetItemCount(plate), 3);      // two copies
    EXPECT_EQ(TextAt("LevelArea/Level"), "Level 2");
    // The price shown is already the one for level 2. The 700 coins left would not cover it, but
    // it is displayed all the same.
    EXPECT_EQ(TextAt("Buttons/ButtonUpgrade/Price"), "1000");
    EXPECT_NE(card->StatItems().front()->TextStat()->text(), before);
    // The saved record holds the level as a string, under a key made of a prefix and the item ID.
    EXPECT_NE(PlayerInventory::ItemLevelsRecord().find("\"ItemLevel-Armor_Plate\":\"2\""), std::string::npos)
        << PlayerInventory::ItemLevelsRecord();
    EXPECT_EQ(OverlayStack()->TopPopup(), card);  // stays open
    // The pop runs on the level text and ends at rest.
    Player::RunFrames(90);
    EXPECT_EQ(card->transform()->Find("Content/Card/LevelArea/Level")->localScale(), Vector3(1.f));
}

// One copy is owned where level 1 needs two. With 5000 coins, copies are the only thing missing.
TEST_F(ItemCard, TooFewCopiesClosesTheCardWithTheMissingItemsClip) {
    auto* plate = gear<ItemGearArmor>("Armor_Plate");
    Own(plate, 1);
    Own(coin(), 5000);
    Show(plate, State::PlayerGear);
    EXPECT_FALSE(card->GetComponentInChildren<Button_Upgrade>(true)->CanUpgrade());
    card->UpgradeItem();
    EXPECT_EQ(Toast(), "Insufficient upgrade materials!");
    EXPECT_EQ(PlayerInventory::GetItemCount(coin()), 5000);
    EXPECT_EQ(plate->Level(), 1);
    // Checked straight after the call, while the card is still closing; UntilIdle comes later.
    EXPECT_TRUE(card->GetComponentInChildren<UI_ItemQuantityDisplay>(true)
                    ->transform()->Find("Slider")->gameObject()->GetComponent<Animation>()->IsPlaying("UI_MissingItems"));
    UntilIdle(OverlayStack());
    EXPECT_TRUE(OverlayStack()->Popups().empty());
}

// The reverse shortage: five copies are plenty, but 10 coins do not cover the price of 500. No
// copies are spent.
TEST_F(ItemCard, TooFewCoinsSaysSoAndClosesEveryOverlayPopup) {
    auto* plate = gear<ItemGearArmor>("Armor_Plate");
    Own(plate, 5);
    Own(coin(), 10);
    Show(plate, State::PlayerGear);
    EXPECT_FALSE(card->GetComponentInChildren<Button_Upgrade>(true)->CanUpgrade());
    EXPECT_TRUE(Shown("Buttons/ButtonUpgrade"));  // pressable either way
    card->UpgradeItem();
    EXPECT_EQ(Toast(), "Missing Coins!");
    EXPECT_EQ(PlayerInventory::GetItemCount(plate), 5);
    UntilIdle(OverlayStack());
    EXPECT_TRUE(OverlayStack()->Popups().empty());
}

// Kept as designed: the buttons wait for the main menu's stack, not the overlay's.
TEST_F(ItemCard, ButtonsAreIgnoredWhileTheMenuStackAnimates) {
    // The menu has to be placed so that there is a menu stack whose state the buttons can wait
    // for.
    PlaceMenu();
    auto* plate = gear<ItemGearArmor>("Armor_Plate");
    Own(plate, 5);
    Own(coin(), 1200);
    Show(plate, State::PlayerGear);
    // Sets the busy flag by hand in place of a real animation. The same call works once it is
    // cleared, with coins and copies sufficient from the start, so the flag alone made the first
    // call do nothing.
    menu->PopupManager->SetPopupActing(true);
    card->UpgradeItem();
    EXPECT_EQ(plate->Level(), 1);
    menu->PopupManager->SetPopupActing(false);
    card->UpgradeItem();
    EXPECT_EQ(plate->Level(), 2);
}

}  // namespace
