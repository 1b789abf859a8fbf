// The hero page: its tab state, the hero carousel and buying a hero.
#include "MenuViewsFixture.h"
#include "hero/PlayerCharacterMaster.h"
#include "menus/UI_HeroSelection.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_MainMenu_TabButtons.h"

using namespace engine;
using menutest::MenuViewsTest;
using Placement = UI_HeroCharacterDisplay::PLACEMENT;
using ButtonState = Button_CharacterSelect::STATE;

namespace {

// Checks the hero page's tab state and the carousel in which heroes are browsed, bought and
// selected. Tests open the carousel, move it with swipes or a reel tile and click its select
// button, whose state tells whether the click buys or selects. Just the first hero is owned at the
// start, so the other two are locked until a test grants or buys them. A completed purchase or
// selection closes the carousel and brings the hero view back.
class HeroPage : public MenuViewsTest {
protected:
    void SetUp() override {
        MenuViewsTest::SetUp();
        Own(item("Character_01"), 1);
        PlaceMenu();
        carousel = hero->HeroSelection.get();
        ASSERT_TRUE(carousel);
        Player::Step();
        // The tests index heroes 0 to 2 directly, so a different count has to stop them here.
        ASSERT_EQ(carousel->HeroDisplays().size(), 3u);
    }
    // The index is the library order, which matches the numbered items: Hero(1) belongs to
    // Character_02 and Hero(2) to Character_03.
    PlayerCharacterMaster* Hero(int i) const { return PlayerCharacterLibrary::Instance()->Characters[i].get(); }
    std::string HeroName() const {
        return carousel->transform()->Find("Carousel/HeroName")->gameObject()->GetComponent<Text>()->text();
    }
    UI_HeroSelection* carousel = nullptr;
};

// One copy is merely new. Two copies with 500 coins make the ring upgradeable, and that outranks
// new. At 499 coins the upgrade falls away, and since the ring has been viewed by then, the state
// drops to Default and not back to PendingNew.
TEST_F(HeroPage, TheTabStateFollowsUpgradeableThenNewGear) {
    auto* ring = gear<ItemGear>("Accessory_Ring");
    EXPECT_EQ(hero->State, UI_MainMenu_Page::STATE::Default);
    Own(ring, 1);  // new, one copy: not upgradeable
    PlayerInventory::OnInventoryUpdated();
    EXPECT_EQ(hero->State, UI_MainMenu_Page::STATE::PendingNew);
    Own(ring, 2);
    Own(coin(), 500);  // the price of level 1
    PlayerInventory::OnInventoryUpdated();
    EXPECT_EQ(hero->State, UI_MainMenu_Page::STATE::PendingUpgrade);
    // Viewing clears the new mark but does not affect the upgrade, so the state stays the same.
    PlayerInventory::OnItemViewed(ring);
    EXPECT_EQ(hero->State, UI_MainMenu_Page::STATE::PendingUpgrade);
    Own(coin(), 499);
    PlayerInventory::OnInventoryUpdated();
    EXPECT_EQ(hero->State, UI_MainMenu_Page::STATE::Default);
}

TEST_F(HeroPage, OpeningShowsTheCurrentHeroInTheMiddleWithItsReelTileLarger) {
    // Stored before opening, because the carousel starts at the saved hero. This one is not owned,
    // which is why the button offers a purchase.
    Save::Generic::Set<std::string>(PlayerCharacterLibrary::CurrentCharacterKey, Hero(1)->ID);
    hero->OpenHeroSelection();
    EXPECT_TRUE(carousel->Opened);
    EXPECT_FALSE(hero->HeroViewShown());
    EXPECT_EQ(carousel->ActiveCharacter(), Hero(1));
    // Index 1 of three heroes lies halfway along the carousel.
    EXPECT_FLOAT_EQ(carousel->TargetPosition(), 0.5f);
    const auto& displays = carousel->HeroDisplays();
    Player::RunFrames(120);  // the models ease to their placements
    // Side models rest at 0.7 and the middle one at full size. They approach these values
    // gradually, hence the 120 frames and the tolerance.
    EXPECT_NEAR(displays[0]->transform()->Find("ScaleParent")->localScale().x, 0.7f, 0.01f);
    EXPECT_NEAR(displays[1]->transform()->Find("ScaleParent")->localScale().x, 1.f, 0.01f);
    EXPECT_NEAR(displays[2]->transform()->Find("ScaleParent")->localScale().x, 0.7f, 0.01f);
    const auto& reel = carousel->CharacterReel()->Displays();
    ASSERT_EQ(reel.size(), 3u);
    EXPECT_EQ(reel[1]->transform()->localScale(), Vector3(1.2f));
    EXPECT_EQ(reel[0]->transform()->localScale(), Vector3(1.f));
    // Owned hero unlocked, the others locked.
    const auto locked = [&](int i) {
        return reel[i]->transform()->Find("Character/Content/Locked")->gameObject()->activeSelf();
    };
    EXPECT_FALSE(locked(0));
    EXPECT_TRUE(locked(1));
    EXPECT_TRUE(locked(2));
    EXPECT_EQ(carousel->SelectButton()->State(), ButtonState::PurchaseHC);
    EXPECT_EQ(HeroName(), Hero(1)->Name());
}

// A right swipe raises the index and a left one lowers it, within 0 to 2: left at 0 stays at 0,
// and four right swipes from there stop at 2. Vertical swipes are ignored.
TEST_F(HeroPage, SwipesStopAtTheEndsAndAReleaseAfterASwipeDoesNotSnap) {
    hero->OpenHeroSelection();
    ASSERT_EQ(carousel->CurrentIndex(), 0);
    carousel->OnSwipe(SwipeDirection::Left);
    EXPECT_EQ(carousel->CurrentIndex(), 0);
    carousel->OnSwipe(SwipeDirection::Up);
    EXPECT_EQ(carousel->CurrentIndex(), 0);
    for (int i = 0; i < 4; ++i) carousel->OnSwipe(SwipeDirection::Right);
    EXPECT_EQ(carousel->CurrentIndex(), 2);
    carousel->OnUp();  // the release of that swipe
    EXPECT_EQ(carousel->CurrentIndex(), 2);
    EXPECT_EQ(carousel->SelectButton()->State(), ButtonState::PurchaseHC);
}

// Holding the price plus 5 leaves exactly 5 gems. The same click also makes the hero current and
// closes the carousel, so no separate selection is needed.
TEST_F(HeroPage, BuyingAHeroForGemsOwnsSelectsAndCloses) {
    hero->OpenHeroSelection();
    carousel->OnSwipe(SwipeDirection::Right);
    PlayerCharacterMaster* isolde = Hero(1);
    Own(gem(), isolde->PurchasePrice() + 5);
    carousel->SelectButton()->OnClick();
    EXPECT_EQ(PlayerInventory::GetItemCount(gem()), 5);
    EXPECT_EQ(PlayerInventory::GetItemCount(item("Character_02")), 1);
    EXPECT_EQ(PlayerCharacterLibrary::CurrentCharacterID(), isolde->ID);
    EXPECT_FALSE(carousel->Opened);
    EXPECT_TRUE(hero->HeroViewShown());
}

TEST_F(HeroPage, TooFewGemsBuysNothingAndSaysSo) {
    hero->OpenHeroSelection();
    carousel->OnSwipe(SwipeDirection::Right);
    // One gem short is the closest failing balance; the hero stays unowned and the current hero is
    // unchanged.
    Own(gem(), Hero(1)->PurchasePrice() - 1);
    carousel->SelectButton()->OnClick();
    EXPECT_EQ(overlay->Notification()->TextField()->text(), "Missing Gems!");
    EXPECT_EQ(PlayerInventory::GetItemCount(item("Character_02")), 0);
    EXPECT_EQ(PlayerCharacterLibrary::CurrentCharacterID(), Hero(0)->ID);
    // The store page's tab change closes the carousel.
    UI_MainMenu_TabButtons::TabButtonPressed.Invoke();
    EXPECT_FALSE(carousel->Opened);
    EXPECT_TRUE(hero->HeroViewShown());
}

TEST_F(HeroPage, SelectingAnOwnedHeroAndTheReelTiles) {
    // Granted before opening, so the button shows Select for this hero and the click makes it
    // current without a purchase.
    Own(item("Character_03"), 1);
    hero->OpenHeroSelection();
    // A reel tile makes its hero the active one.
    carousel->CharacterReel()->Displays()[2]->OnPress();
    EXPECT_EQ(carousel->ActiveCharacter(), Hero(2));
    EXPECT_EQ(carousel->SelectButton()->State(), ButtonState::Select);
    carousel->SelectButton()->OnClick();
    EXPECT_EQ(PlayerCharacterLibrary::CurrentCharacterID(), Hero(2)->ID);
    EXPECT_FALSE(carousel->Opened);
}

}  // namespace
