// The item tile and the copies bar, on the shipped templates.
#include "MenuViewsFixture.h"
#include "engine/Animation.h"
#include "engine/Selectable.h"
#include "foundation/ObjectMappings.h"
#include "menus/Popup_ItemCard.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_ItemQuantityDisplay.h"

using namespace engine;
using menutest::MenuViewsTest;
using QI = UI_ItemDisplay::QuantityInfo;
using Tap = UI_ItemDisplay::TapFunction;

namespace {

// Places shipped tile templates and reads them from outside: children by path, visibility through
// the hierarchy, the frame by its sprite name. The tests therefore depend on the child names in
// the template as much as on the tile's code.
class ItemTile : public MenuViewsTest {
protected:
    // Each call places another instance, so a test can hold several tiles of one item at the same
    // time.
    UI_ItemDisplay* MakeTile() {
        GameObject* g = Place("Templates/UI/UI_ItemDisplay");
        return g ? g->GetComponent<UI_ItemDisplay>() : nullptr;
    }
    static GameObject* Child(const UI_ItemDisplay* t, const std::string& path) {
        Transform* c = t->transform()->Find(path);
        return c ? c->gameObject() : nullptr;
    }
    // Looks at the whole parent chain, so a part under an inactive parent counts as hidden. A path
    // that is not found also reads as hidden, which means that after a child is renamed only the
    // checks expecting it to be shown will fail.
    static bool Shown(const UI_ItemDisplay* t, const std::string& path) {
        GameObject* g = Child(t, path);
        return g && g->activeInHierarchy();
    }
    // The frame child has to exist in the template; a frame without a sprite gives an empty
    // string.
    static std::string FrameSprite(const UI_ItemDisplay* t) {
        const Image* frame = Child(t, "Frame")->GetComponent<Image>();
        return frame->sprite() ? frame->sprite()->name() : std::string();
    }
};

TEST_F(ItemTile, FromInventoryShowsAndKeepsTheOwnedCountFromDataTheRecord) {
    Item* bow = item("Weapon_Bow");
    Own(bow, 7);
    PlayerInventory::SetItemLevel(bow, 7);
    UI_ItemDisplay* tile = MakeTile();
    // The record says 2 while 7 are owned. FromInventory puts the owned 7 into the tile's own
    // record, and the label follows that record.
    tile->Initialize(ItemData(bow, 2), QI::FromInventory, true, false, true, false);
    EXPECT_EQ(tile->ItemData().Quantity, 7);
    EXPECT_EQ(Child(tile, "Quantity/Text")->GetComponent<Text>()->text(), "x7");
    EXPECT_TRUE(Shown(tile, "Gear/Content"));
    EXPECT_TRUE(Shown(tile, "Gear/Content/Level"));
    EXPECT_EQ(Child(tile, "Gear/Content/Level/Text")->GetComponent<Text>()->text(), "7");
    EXPECT_EQ(FrameSprite(tile), "UI/Frame_Tier3");  // level 7

    // From data: the caller's count and the lowest frame, whatever the level.
    tile->Initialize(ItemData(bow, 2), QI::FromData, true, false, false, false);
    // The same tile is used again while the inventory still holds 7 copies at level 7, so these
    // checks also prove that the count, the level label and the frame of the first pass do not
    // linger.
    EXPECT_EQ(tile->ItemData().Quantity, 2);
    EXPECT_EQ(Child(tile, "Quantity/Text")->GetComponent<Text>()->text(), "x2");
    EXPECT_FALSE(Shown(tile, "Gear/Content/Level"));
    EXPECT_EQ(FrameSprite(tile), "UI/Frame_Tier1");

    // The shipped tier table has an entry every level, 0 included, finds.
    for (int level : {0, 1, 3, 4, 10, 99}) EXPECT_NE(ObjectMappings::GetItemTierMapping(level), nullptr) << level;
    EXPECT_TRUE(errors.empty());
}

TEST_F(ItemTile, TheKindChoosesThePartAndABlankRecordShowsNothing) {
    struct Case {
        const char* id;
        const char* shown;
    };
    const Case cases[] = {{"Armor_Leather", "Gear/Content"},
                          {"Character_02", "Character/Content"},
                          {"LootBox_Wood", "LootBox/Content"},
                          {"Currency_Coin", "Simple/Content"}};
    // One tile goes through all four kinds, so each step also has to hide the part that the step
    // before it had shown.
    UI_ItemDisplay* tile = MakeTile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        tile->Initialize(ItemData(item(c.id), 3), QI::FromData, true, true, false, false);
        // Exactly one part may be visible. For Character_02, "Character/Content" must be shown and
        // the other three must be hidden.
        for (const char* part : {"Gear/Content", "Character/Content", "LootBox/Content", "Simple/Content"})
            EXPECT_EQ(Shown(tile, part), std::string(part) == c.shown) << part;
    }
    // A hero tile takes the lock state; a currency tile ignores it.
    tile->Initialize(ItemData(item("Character_02"), 1), QI::FromData, false, false, false, false);
    // The state is set after Initialize has given the tile its item, because the item's kind
    // decides which part can react to it.
    tile->SetSubDisplayState(UI_ItemSubDisplay::STATE::Locked);
    EXPECT_TRUE(Shown(tile, "Character/Content/Locked"));
    EXPECT_FALSE(Shown(tile, "Character/Content/Unlocked"));
    tile->Initialize(ItemData(coin(), 1), QI::FromData, false, false, false, false);
    tile->SetSubDisplayState(UI_ItemSubDisplay::STATE::Locked);
    // Locked was requested, yet the plain part stays visible.
    EXPECT_TRUE(Shown(tile, "Simple/Content"));

    UI_ItemDisplay* blank = MakeTile();
    // This tile never had an item. With quantity and badge flags switched on, nothing may appear,
    // neither a part nor the count nor a badge.
    blank->Initialize(ItemData{}, QI::FromInventory, true, true, true, false);
    for (const char* part : {"Gear/Content", "Character/Content", "LootBox/Content", "Simple/Content", "Quantity",
                             "NewBadge", "UpgradeBadge"})
        EXPECT_FALSE(Shown(blank, part)) << part;
    // A record without an item keeps the previous record.
    tile->Initialize(ItemData{}, QI::FromData, false, false, false, false);
    // The tile last showed the coin, so the coin must still be there after the empty record.
    EXPECT_EQ(tile->ItemData().Item.get(), coin());
}

TEST_F(ItemTile, NewGearKeepsItsUpgradeBadgeUntilViewedThenEveryTileRefreshes) {
    Item* ring = item("Accessory_Ring");
    // Owning 5 copies where 2 are needed makes the ring upgradable from the start, so a missing
    // upgrade badge can only come from the ring being new.
    Own(ring, 5);  // two copies are needed from level 1
    ASSERT_TRUE(ring->IsNew());
    UI_ItemDisplay* a = MakeTile();
    UI_ItemDisplay* b = MakeTile();
    // Two tiles of one item: only the first is pressed below, and the second shows whether the
    // change reaches tiles that were not touched.
    for (UI_ItemDisplay* t : {a, b}) {
        t->Initialize(ItemData(ring, 1), QI::FromInventory, false, true, true, false);
        t->SetTapFunction(Tap::OpenItemCard_PlayerGear);
    }
    EXPECT_TRUE(Shown(a, "NewBadge"));
    EXPECT_FALSE(Shown(a, "UpgradeBadge"));  // not refreshed while new

    // The press does two things: it marks the ring as viewed, which swaps the badges on both
    // tiles, and it opens the item card.
    a->OnPress();
    EXPECT_FALSE(ring->IsNew());
    EXPECT_TRUE(PlayerInventory::UnviewedGear.empty());
    for (UI_ItemDisplay* t : {a, b}) {
        EXPECT_FALSE(Shown(t, "NewBadge"));
        EXPECT_TRUE(Shown(t, "UpgradeBadge"));
    }
    // Passing true includes inactive objects in the search, so the card is found whether or not it
    // is showing.
    auto* card = overlay->GetComponentInChildren<Popup_ItemCard>(true);
    EXPECT_EQ(OverlayStack()->TopPopup(), card);
    // The card remembers the tile it was opened from, here the pressed one and not its twin.
    EXPECT_EQ(card->Display(), a);
}

// A blank tile opens no card, not even for display, and grants nothing.
TEST_F(ItemTile, TapsOnABlankTileDoNothing) {
    UI_ItemDisplay* blank = MakeTile();
    blank->Initialize(ItemData{}, QI::FromData, false, true, false, false);
    // The tile stays blank while its tap function changes, so each pass tests the missing item and
    // not the function.
    for (Tap tap : {Tap::OpenItemCard_DisplayOnly, Tap::OpenItemCard_PlayerGear, Tap::GiveItem, Tap::SelectCharacter,
                    Tap::None}) {
        blank->SetTapFunction(tap);
        blank->OnPress();
        // The number in the message tells which tap function failed.
        EXPECT_TRUE(OverlayStack()->Popups().empty()) << static_cast<int>(tap);
        EXPECT_FALSE(OverlayStack()->PopupActing()) << static_cast<int>(tap);
    }
    EXPECT_EQ(PlayerInventory::GetItemCount(coin()), 0);
    EXPECT_TRUE(errors.empty());

    // With an item, the display-only tap opens the card without the player's buttons.
    auto* card = overlay->GetComponentInChildren<Popup_ItemCard>(true);
    // Giving the same tile an item shows that the missing record was what held the taps back, and
    // not some lasting state of the tile.
    blank->Initialize(ItemData(item("LootBox_Wood"), 2), QI::FromData, false, true, false, false);
    blank->SetTapFunction(Tap::OpenItemCard_DisplayOnly);
    blank->OnPress();
    EXPECT_EQ(OverlayStack()->TopPopup(), card);
    EXPECT_EQ(card->Display(), blank);
    // The card takes over the tile's record, including its count of 2.
    EXPECT_EQ(card->Data().Quantity, 2);
}

TEST_F(ItemTile, GiveItemGrantsTenAndClearsTheNewBadge) {
    Item* bow = item("Weapon_Bow");
    UI_ItemDisplay* tile = MakeTile();
    tile->Initialize(ItemData(bow, 1), QI::FromData, false, true, false, false);
    tile->SetTapFunction(Tap::GiveItem);
    tile->OnPress();
    tile->OnPress();
    // Two presses of ten copies each, starting from none owned.
    EXPECT_EQ(PlayerInventory::GetItemCount(bow), 20);
    // The tile's record ends at 10, the size of one grant. It is neither the 1 it started with nor
    // the 20 now owned.
    EXPECT_EQ(tile->ItemData().Quantity, 10);
    // The bow has just entered the inventory for the first time, yet its tile must not mark it as
    // new.
    EXPECT_FALSE(Shown(tile, "NewBadge"));
}

// Places the shipped copies bar and reaches its label, slider and divider marks through the child
// paths of the template.
class CopiesBar : public MenuViewsTest {
protected:
    UI_ItemQuantityDisplay* MakeBar() {
        GameObject* g = Place("Templates/UI/UI_ItemQuantityDisplay");
        return g ? g->GetComponent<UI_ItemQuantityDisplay>() : nullptr;
    }
    static std::string Count(const UI_ItemQuantityDisplay* bar) {
        return bar->transform()->Find("Slider/Count")->gameObject()->GetComponent<Text>()->text();
    }
    static Slider* BarSlider(const UI_ItemQuantityDisplay* bar) {
        return bar->transform()->Find("Slider")->gameObject()->GetComponent<Slider>();
    }
    // The children of this transform are the marks themselves, so its child count is the number of
    // marks.
    static Transform* Marks(const UI_ItemQuantityDisplay* bar) { return bar->transform()->Find("Slider/Splitters"); }
};

TEST_F(CopiesBar, MarksOwnedOverRequiredAndMaxLevel) {
    auto* armor = gear<ItemGear>("Armor_Chainmail");
    UI_ItemQuantityDisplay* bar = MakeBar();
    struct Case {
        int level, owned;
        const char* text;
        int marks;
        float max, value;
    };
    // Requirements of the shipped sheet: level 1 needs 2, level 4 needs 6.
    const Case cases[] = {{1, 0, "0/2", 2, 2, 0}, {1, 3, "3/2", 2, 2, 2}, {4, 5, "5/6", 6, 6, 5}};
    // In the second case 3 copies are owned and 2 are needed: the label keeps the true "3/2",
    // while the slider stops at its maximum of 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerInventory::SetItemLevel(armor, c.level);
        PlayerInventory::SetItemCount(armor, c.owned);
        // Level and count are set first because the bar is given only the item and takes both from
        // the inventory.
        bar->Initialize(armor);
        Player::Step();  // destroyed marks leave at the end of the frame
        EXPECT_EQ(Count(bar), c.text);
        // An assertion and not an expectation, since the lines below index the first two marks.
        ASSERT_EQ(Marks(bar)->childCount(), c.marks);
        // n copies: the first mark is invisible, so n - 1 dividers show.
        EXPECT_EQ(Marks(bar)->GetChild(0)->gameObject()->GetComponent<Image>()->color().a, 0.f);
        EXPECT_GT(Marks(bar)->GetChild(1)->gameObject()->GetComponent<Image>()->color().a, 0.f);
        EXPECT_EQ(BarSlider(bar)->maxValue(), c.max);
        EXPECT_EQ(BarSlider(bar)->value(), c.value);
    }
    // Past the last level no requirement is left, so the bar shows a text in place of the count
    // and a slider filled to 1 of 1.
    PlayerInventory::SetItemLevel(armor, ItemGear::MaxLevel());
    bar->Initialize(armor);
    Player::Step();
    EXPECT_EQ(Count(bar), "MAX LEVEL");
    EXPECT_EQ(BarSlider(bar)->maxValue(), 1.f);
    EXPECT_EQ(BarSlider(bar)->value(), 1.f);
    // The six belong to the level 4 case, so this number depends on that case being the last in
    // the table.
    EXPECT_EQ(Marks(bar)->childCount(), 6);  // left as they were
}

TEST_F(CopiesBar, CountingNudgesOncePerNewCountAndNothingWhileHidden) {
    auto* armor = gear<ItemGear>("Armor_Chainmail");
    PlayerInventory::SetItemLevel(armor, 4);  // six required
    UI_ItemQuantityDisplay* bar = MakeBar();
    bar->Initialize(armor);
    Animation* main = bar->GetComponent<Animation>();
    int nudges = 0;
    float previous = -1.f;
    // Counting from 2 to 5 passes three new counts, 3, 4 and 5, hence the three nudges expected
    // below.
    bar->Animate(0.f, 2, 5, 0.3f);
    // The limit of 60 frames makes an animation that never ends fail the check after the loop
    // instead of hanging the test.
    for (int i = 0; i < 60 && bar->Animating(); ++i) {
        Player::Step();
        // A nudge starts the clip, or starts it again from the beginning.
        const float t = main->isPlaying() ? main->GetState("UI_QuantityNudge")->time() : -1.f;
        // A negative previous time means the clip was not playing in the last frame. A time lower
        // than the previous one means the clip was rewound while it played. Both count as one
        // nudge.
        if (t >= 0.f && (previous < 0.f || t < previous)) ++nudges;
        previous = t;
    }
    EXPECT_FALSE(bar->Animating());
    EXPECT_EQ(nudges, 3);
    EXPECT_EQ(BarSlider(bar)->value(), 5.f);
    EXPECT_EQ(Count(bar), "5/6");

    // On a hidden bar the call must leave everything alone: the slider stays at 5 and goes neither
    // to the start 0 nor to the end 6.
    bar->gameObject()->SetActive(false);
    bar->Animate(0.f, 0, 6, 0.3f);
    EXPECT_FALSE(bar->Animating());
    EXPECT_EQ(BarSlider(bar)->value(), 5.f);
}

}  // namespace
