// The hero view's gear slots and grid: equip and unequip moves and their timing.
#include <algorithm>

#include "MenuViewsFixture.h"
#include "engine/Time.h"
#include "menus/Popup_ItemCard.h"
#include "menus/UI_GearView.h"
#include "menus/UI_ItemDisplay.h"

using namespace engine;
using menutest::MenuViewsTest;
using Tap = UI_ItemDisplay::TapFunction;

namespace {

// Places the hero page with a known loadout and checks how equipping and unequipping change the
// slots, the grid and the saved loadout. A test opens the item card from a tile, calls Equip or
// Unequip and steps frames until the view has stopped moving. The loadout changes immediately
// while the tiles follow later: a weapon waits 0.35 s and then swaps for 0.3 s. An accessory first
// waits for the player to choose a slot. Frame counts assume 60 frames a second, so 18 frames are
// 0.3 s.
class GearView : public MenuViewsTest {
protected:
    void SetUp() override {
        MenuViewsTest::SetUp();
        bow = gear<ItemGearWeapon>("Weapon_Bow");
        spear = gear<ItemGearWeapon>("Weapon_Spear");
        leather = gear<ItemGearArmor>("Armor_Leather");
        ring = gear<ItemGearAccessory>("Accessory_Ring");
        amulet = gear<ItemGearAccessory>("Accessory_Amulet");
        // Ownership and loadout are set before PlaceMenu, so the page comes up showing them.
        for (Item* i : std::initializer_list<Item*>{bow, spear, leather, ring, amulet}) PlayerInventory::SetItemCount(i, 1);
        PlayerInventory::Initialize();
        PlayerGear::EquipGear(bow, 0);
        // The second argument is the slot index: the amulet goes into the third accessory slot.
        // Spear, leather and ring stay unequipped and fill the grid.
        PlayerGear::EquipGear(amulet, 2);
        PlaceMenu();
        view = hero->GearView.get();
        grid = hero->InventoryDisplay.get();
        ASSERT_TRUE(view && grid);
        Player::Step();
    }
    // Returns null for an item that has no grid tile, such as one that is equipped.
    UI_ItemDisplay* GridTile(const Item* i) const {
        for (UI_ItemDisplay* d : grid->Displays())
            if (d->ItemData().Item.get() == i) return d;
        return nullptr;
    }
    // The grid's items in child order.
    std::vector<std::string> GridOrder() const {
        std::vector<std::string> out;
        // Reads the child transforms, since their order is what the player sees. Tiles waiting to
        // be destroyed are still children after a rebuild and would otherwise be listed twice;
        // tiles without an item are skipped.
        for (Transform* c : grid->InventoryParent()->children())
            if (auto* d = c->gameObject()->GetComponent<UI_ItemDisplay>(); d && !d->destroyPending() && d->ItemData().Item)
                out.push_back(d->ItemData().Item->ID());
        return out;
    }
    // Null when the slot is empty.
    Item* SlotItem(const UI_GearSlot* s) const { return s->ItemDisplay()->ItemData().Item.get(); }
    // Opens the card from a tile as a tap does.
    Popup_ItemCard* OpenCard(UI_ItemDisplay* tile) {
        tile->OnPress();
        UntilIdle(OverlayStack());
        return overlay->GetComponentInChildren<Popup_ItemCard>(true);
    }
    // Steps until the view's move is over; the seconds it took.
    float UntilMoved() {
        const float start = Time::time();
        // Stops after 300 frames, about 5 s, so a move that never ends fails the caller's checks
        // instead of hanging the test.
        for (int i = 0; i < 300 && view->Moving(); ++i) Player::Step();
        return Time::time() - start;
    }
    ItemGearWeapon *bow = nullptr, *spear = nullptr;
    ItemGearArmor* leather = nullptr;
    ItemGearAccessory *ring = nullptr, *amulet = nullptr;
    UI_GearView* view = nullptr;
    UI_InventoryDisplay* grid = nullptr;
};

// Equipped items are left out of the grid; the others are listed as weapon, armour, accessory. The
// armour slot has no item yet.
TEST_F(GearView, SlotsShowTheLoadoutAndTheGridTheRestByType) {
    EXPECT_EQ(SlotItem(view->WeaponSlot.get()), bow);
    EXPECT_EQ(SlotItem(view->ArmorSlot.get()), nullptr);
    EXPECT_EQ(SlotItem(view->AccessorySlots[2].get()), amulet);
    EXPECT_EQ(GridOrder(), (std::vector<std::string>{"Weapon_Spear", "Armor_Leather", "Accessory_Ring"}));
}

TEST_F(GearView, EquippingAWeaponSwapsTheTilesAfterTheCardClosesThenRebuilds) {
    UI_ItemDisplay* tile = GridTile(spear);
    ASSERT_TRUE(tile);
    // World positions are used because the grid tile and the slot's tile have different parents.
    const Vector3 start = tile->transform()->position();
    const Vector3 slotPos = view->WeaponSlot->ItemDisplay()->transform()->position();
    Popup_ItemCard* card = OpenCard(tile);
    // Taken before Equip, so the total of about 0.65 s includes the wait as well as the swap.
    const float asked = Time::time();
    card->Equip();
    EXPECT_EQ(PlayerGear::EquippedWeapon.get(), spear);  // the loadout changes at once
    EXPECT_FALSE(view->WeaponSlot->CanPress());
    // Taps are switched off for the wait too, not just while the tiles travel.
    EXPECT_EQ(tile->GetTapFunction(), Tap::None);
    Player::RunFrames(18);  // 0.3 s: still waiting
    EXPECT_EQ(tile->transform()->position(), start);
    // 18 + 12 frames make 0.5 s, which is 0.15 s into the 0.3 s swap, so both tiles are away from
    // their starting places.
    Player::RunFrames(12);  // past 0.35 s and into the swap
    EXPECT_NE(tile->transform()->position(), start);
    EXPECT_NE(view->WeaponSlot->ItemDisplay()->transform()->position(), slotPos);  // the slot's tile goes the other way
    UntilMoved();
    EXPECT_NEAR(Time::time() - asked, 0.35f + 0.3f, 0.05f);
    // The slot's tile ends where it began but now shows the spear: the rebuild changes the
    // contents, and the bow appears in the grid.
    EXPECT_EQ(view->WeaponSlot->ItemDisplay()->transform()->position(), slotPos);
    EXPECT_TRUE(OverlayStack()->Popups().empty());
    EXPECT_EQ(SlotItem(view->WeaponSlot.get()), spear);
    EXPECT_EQ(GridOrder(), (std::vector<std::string>{"Weapon_Bow", "Armor_Leather", "Accessory_Ring"}));
    EXPECT_TRUE(view->WeaponSlot->CanPress());
    for (UI_ItemDisplay* d : grid->Displays()) EXPECT_EQ(d->GetTapFunction(), Tap::OpenItemCard_PlayerGear);
}

// Equip only starts a choice here: the grid is hidden, every accessory slot is highlighted and the
// loadout stays as it was until a slot is pressed.
TEST_F(GearView, AnAccessoryWaitsForTheSlotChosenAndReplacesWhatWasThere) {
    Popup_ItemCard* card = OpenCard(GridTile(ring));
    card->Equip();
    ASSERT_TRUE(view->EquipInProgress());
    EXPECT_FALSE(grid->Visible());
    for (const auto& s : view->AccessorySlots) EXPECT_TRUE(s->HighlightVisible());
    EXPECT_EQ(PlayerGear::EquippedAccessories[2].get(), amulet);  // nothing changes before the choice

    view->AccessorySlots[2]->OnPress();  // a slot tap chooses instead of opening a card
    EXPECT_TRUE(OverlayStack()->Popups().empty());
    EXPECT_EQ(PlayerGear::EquippedAccessories[2].get(), ring);
    EXPECT_TRUE(grid->Visible());
    for (const auto& s : view->AccessorySlots) EXPECT_FALSE(s->HighlightVisible());
    const float took = UntilMoved();
    // Just the swap is timed: after the slot is chosen there is no 0.35 s wait as there is for a
    // weapon.
    EXPECT_NEAR(took, 0.3f, 0.05f);
    EXPECT_FALSE(view->EquipInProgress());
    EXPECT_EQ(SlotItem(view->AccessorySlots[2].get()), ring);
    EXPECT_EQ(GridOrder(), (std::vector<std::string>{"Weapon_Spear", "Armor_Leather", "Accessory_Amulet"}));
}

TEST_F(GearView, UnequippingArmourEmptiesItsSlotAndListsItInTheGrid) {
    // Equipping through PlayerGear bypasses the view, so the slots and the grid have to be
    // refreshed by hand before the armour tile can be opened.
    PlayerGear::EquipGear(leather, 0);
    view->UpdateGearSlots();
    grid->UpdateInventory();
    Player::Step();
    Popup_ItemCard* card = OpenCard(view->ArmorSlot->ItemDisplay());
    card->Unequip();
    EXPECT_EQ(PlayerGear::EquippedArmor.get(), nullptr);
    UntilMoved();
    EXPECT_EQ(SlotItem(view->ArmorSlot.get()), nullptr);
    EXPECT_EQ(GridOrder(), (std::vector<std::string>{"Weapon_Spear", "Armor_Leather", "Accessory_Ring"}));
    // The emptied slot's tile must return to its origin, or the next armour would be drawn out of
    // place.
    EXPECT_EQ(view->ArmorSlot->ItemDisplay()->transform()->localPosition(), Vector3(0.f));
}

// A move cut short still gives the tiles back their places and taps.
TEST_F(GearView, AMoveEndingEarlyRestoresTapsAndPositions) {
    // The number selects which of the three interruptions below is applied during the swap.
    struct Case {
        const char* what;
        int interrupt;
    };
    const Case cases[] = {
        {"view closed", 0},
        {"hero view hidden", 1},
        {"grid rebuilt mid-move", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UI_ItemDisplay* slotTile = view->WeaponSlot->ItemDisplay();
        const Vector3 slotStart = slotTile->transform()->position();
        // Picks whichever weapon is not equipped, because the loadout carries over between cases:
        // the first equips the spear, the second the bow, the third the spear again.
        Item* other = PlayerGear::EquippedWeapon.get() == bow ? static_cast<Item*>(spear) : bow;
        OpenCard(GridTile(other))->Equip();
        // 0.35 s of waiting leaves 0.1 s of the swap done when the interruption comes.
        Player::RunFrames(27);  // 0.45 s: mid-swap
        if (c.interrupt == 0) view->OnClose();
        else if (c.interrupt == 1) hero->OpenHeroSelection();
        else grid->UpdateInventory();
        UntilMoved();
        Player::Step();
        EXPECT_FALSE(view->Moving());
        EXPECT_EQ(slotTile->transform()->position(), slotStart);
        EXPECT_TRUE(view->WeaponSlot->CanPress());
        EXPECT_TRUE(view->ArmorSlot->CanPress());
        for (UI_ItemDisplay* d : grid->Displays()) EXPECT_EQ(d->GetTapFunction(), Tap::OpenItemCard_PlayerGear);
        // The loadout changed when Equip was called, so cutting the animation short does not undo
        // the equip.
        EXPECT_EQ(SlotItem(view->WeaponSlot.get()), other);
        // The hidden-view case leaves the hero selection open; it is closed here so that the next
        // case can use the grid again.
        if (!hero->HeroViewShown()) hero->CloseHeroSelection();
        Player::Step();
    }
}

// Writes the attributes directly and lets UpdateGearSlots refresh the text. 12345 gains a
// separator, and 1230.4 loses its fraction to become 1,230.
TEST_F(GearView, StatsShowWholeNumbersWithThousandsSeparators) {
    Attributes::DPS = 12345;
    Attributes::MaxHP = 1230.4f;
    view->UpdateGearSlots();
    EXPECT_EQ(view->TextStats()->text(), "Attack: 12,345 Max HP: 1,230");
}

}  // namespace
