// The shipped main menu: its pages, its pager and its tab bar, the adventure
// page's level list, world carousel and play button.
#include "MainMenuFixture.h"

#include <map>

#include "foundation/MusicPlayer.h"
#include "hero/PlayerCharacterMenu.h"
#include "foundation/SaveGeneric.h"
#include "menus/FTUEManager.h"
#include "menus/FTUEObject.h"
#include "menus/FTUESequence.h"
#include "menus/LoadingScreen.h"
#include "menus/Popup_EnergyRefill.h"
#include "menus/UI_LevelList.h"
#include "menus/UI_MainMenu_Page_Hero.h"
#include "menus/UI_MainMenu_Page_Perks.h"
#include "menus/UI_MainMenu_Page_Store.h"
#include "menus/UI_MainMenu_Page_Village.h"
#include "menus/UI_WorldSelection.h"
#include "ui/AndroidBackButton.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

namespace {

using namespace engine;
using menutest::MainMenuFixture;
using TabState = UI_MainMenu_TabButton::STATE;

TEST_F(MainMenuFixture, OpensOnTheAdventurePageWithItsPlayButton) {
    const auto& list = pages->PageList();
    // Stops the test here on a wrong count, because the list is indexed up to 4 below.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(dynamic_cast<UI_MainMenu_Page_Store*>(list[0].get()));
    EXPECT_TRUE(dynamic_cast<UI_MainMenu_Page_Hero*>(list[1].get()));
    EXPECT_EQ(list[2].get(), adventure);
    EXPECT_TRUE(dynamic_cast<UI_MainMenu_Page_Perks*>(list[3].get()));
    EXPECT_TRUE(dynamic_cast<UI_MainMenu_Page_Village*>(list[4].get()));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i]->Index, i);
    EXPECT_EQ(Active(), adventure);
    EXPECT_EQ(UI_MainMenu_Page_Adventure::Instance(), adventure);
    Settle();
    // The pager runs from 0 at the first page to 1 at the last, so page 2 of 0 to 4 rests at 2 / 4
    // = 0.5.
    EXPECT_NEAR(PagerPosition(), 0.5f, 1e-3f);
    // The page in view is the one centred on x = 0.
    EXPECT_NEAR(adventure->transform()->position().x, 0.f, 1e-2f);
    EXPECT_TRUE(UITestDriver::FindElement("Button_Play"));
    EXPECT_TRUE(UITestDriver::FindElement("Button_SelectWorld"));
    EXPECT_EQ(tabs->Tabs().size(), 5u);
    EXPECT_EQ(tabs->ActiveButton(), TabOf(2));
    // Any error logged while the menu opened fails the test, each with its own text.
    for (const std::string& e : errors) ADD_FAILURE() << e;
}

// ---------------------------------------------------------------- pager

TEST_F(MainMenuFixture, AFlickMovesOnePageAndStopsAtBothEnds) {
    Settle();
    int raised = 0;
    // The event is static and outlives the menu. The scoped subscription ends with the test, so
    // the lambda cannot be called after its counter is gone.
    ScopedSubscription<> counter(UI_MainMenu_TabButtons::TabButtonPressed, [&] { ++raised; });
    // A flick to the left (finger travels left) shows the next page.
    const struct {
        // Finger travel in pixels, negative to the left. The repeated -300 and 300 at the ends of
        // the table are the flicks that find no further page.
        float dx;
        int expected;
    } flicks[] = {{-300.f, 3}, {-300.f, 4}, {-300.f, 4}, {300.f, 3}, {300.f, 2}, {300.f, 1}, {300.f, 0}, {300.f, 0}};
    int n = 0;
    for (const auto& f : flicks) {
        // Covering 300 pixels in only 4 frames makes this a flick. The same distance over 40
        // frames in the next test does not turn the page.
        DragBy(f.dx, 4);
        ++n;
        EXPECT_EQ(ActiveIndex(), f.expected) << "flick " << n;
        EXPECT_EQ(raised, n) << "the tab bar is refreshed at the ends too";
        // Lets the pager come to rest, so that each flick starts from a settled page.
        Settle(90);
    }
    EXPECT_NEAR(PagerPosition(), 0.f, 1e-3f);
    EXPECT_EQ(tabs->ActiveButton(), TabOf(0));
}

TEST_F(MainMenuFixture, ASlowDragSnapsToTheNearestPageAndAShortOneChangesNothing) {
    Settle();
    // Nine pixels are too few to count as a swipe, however long the finger stays down.
    DragBy(-9.f, 40);
    EXPECT_EQ(ActiveIndex(), 2);
    // The screen's middle is at 540, so it is 1080 wide and 700 pixels are about 65 % of it. That
    // is past the half, so the next page is the nearest.
    DragBy(-700.f, 40);  // most of the way to the perks page
    EXPECT_EQ(ActiveIndex(), 3);
    Settle();
    // Page 3 of 0 to 4 rests at 3 / 4.
    EXPECT_NEAR(PagerPosition(), 0.75f, 1e-3f);
    // About 28 % of the screen width, so page 3 is still the nearest.
    DragBy(300.f, 40);  // less than half a page back: stays
    EXPECT_EQ(ActiveIndex(), 3);
}

TEST_F(MainMenuFixture, NoSwipeWhileAPopupIsStackedOnTheMenuOrTheOverlay) {
    Settle();
    menu->OpenEnergyRefillPopup();
    Settle(60);
    // Without a popup really on the stack, the unchanged page below would prove nothing.
    ASSERT_TRUE(menu->PopupManager->Contains(menu->Popup_EnergyRefill.get()));
    DragBy(-300.f, 4);
    EXPECT_EQ(ActiveIndex(), 2);
    menu->PopupManager->CloseTopPopup();
    Settle(60);
    ASSERT_TRUE(menu->PopupManager->Popups().empty());
    // The same drag now turns the page, which shows that the popup alone had blocked it.
    DragBy(-300.f, 4);
    EXPECT_EQ(ActiveIndex(), 3);
}

TEST_F(MainMenuFixture, ChangingThePageClosesTheMenusTopPopup) {
    Settle();
    menu->OpenEnergyRefillPopup();
    Settle(60);
    // The page is changed by code, not by a swipe, since a swipe is refused while the popup is
    // open.
    pages->SetActivePage(0);
    Settle(60);
    EXPECT_TRUE(menu->PopupManager->Popups().empty());
    EXPECT_EQ(ActiveIndex(), 0);
}

TEST_F(MainMenuFixture, TheStoresListHandsHorizontalDragsToThePagerAndScrollsVertically) {
    auto* store = menu->PageStore.get();
    ASSERT_TRUE(store && store->List());
    // The list must know the pager's scroll rect, as that is where it sends the drags it does not
    // handle itself.
    EXPECT_EQ(store->List()->ParentScrollRect(), pages->ScrollView->ScrollRect.get());
    pages->SetActivePage(0);
    Settle();
    // The pager has to start at 0 for the movement measured below to mean anything.
    ASSERT_NEAR(PagerPosition(), 0.f, 1e-3f);

    // A slow drag to the left across the list moves the pager under the finger.
    Vector2 at(540.f, 960.f);
    UITestDriver::Press(at);
    // Twelve moves of 25 pixels, 300 in all. The position adds up in the variable, so the release
    // happens where the finger ended.
    for (int i = 0; i < 12; ++i) UITestDriver::MoveTo(at += Vector2(-25.f, 0.f));
    // Checked while the finger is still down, because the routing lasts only as long as the drag.
    EXPECT_TRUE(store->List()->RoutesToParent());
    EXPECT_GT(PagerPosition(), 0.01f);
    UITestDriver::Release(at);
    Settle();
    // After the release the list must be free again, or the vertical drag that follows would go to
    // the pager too.
    EXPECT_FALSE(store->List()->RoutesToParent());

    // A vertical drag scrolls the list and leaves the pager where it is.
    pages->SetActivePage(0);
    // The first drag may have ended on another page, so the pager is brought back to rest at 0
    // before the vertical drag is judged.
    Settle();
    const float before = store->List()->verticalNormalizedPosition();
    at = Vector2(540.f, 960.f);
    UITestDriver::Press(at);
    for (int i = 0; i < 12; ++i) UITestDriver::MoveTo(at += Vector2(0.f, 25.f));
    EXPECT_FALSE(store->List()->RoutesToParent());
    EXPECT_NE(store->List()->verticalNormalizedPosition(), before);
    EXPECT_NEAR(PagerPosition(), 0.f, 1e-3f);
    UITestDriver::Release(at);
    Settle();
    EXPECT_EQ(ActiveIndex(), 0);
}

// ---------------------------------------------------------------- tab bar

TEST_F(MainMenuFixture, TabsTakeTheWidthOfTheirStateAndATapShowsTheirPage) {
    Settle(30);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(TabOf(i)->State(), i == 2 ? TabState::Active : TabState::Inactive) << i;
        // The active tab is 220 wide and the others 100. The page in view at the opening is page
        // 2.
        EXPECT_FLOAT_EQ(TabOf(i)->Width(), i == 2 ? 220.f : 100.f) << i;
    }
    ASSERT_TRUE(UITestDriver::Tap("Tab_Village"));
    EXPECT_EQ(ActiveIndex(), 4);
    // Thirty frames are 0.5 s, enough for the 0.3 s width change to finish, so the exact end
    // widths can be compared.
    Settle(30);
    EXPECT_FLOAT_EQ(TabOf(4)->Width(), 220.f);
    EXPECT_FLOAT_EQ(TabOf(2)->Width(), 100.f);
    EXPECT_EQ(TabOf(2)->State(), TabState::Inactive);
    ASSERT_TRUE(UITestDriver::Tap("Tab_Village"));  // the active tab does nothing
    EXPECT_EQ(ActiveIndex(), 4);
}

TEST_F(MainMenuFixture, ASecondWidthChangeStartsFromTheWidthReached) {
    Settle(30);
    UI_MainMenu_TabButton* tab = TabOf(4);
    tab->SetState(TabState::Active);
    Player::RunFrames(9);  // half of the 0.3 s
    const float reached = tab->Width();
    // Strictly between both ends, which proves that the change is interrupted on its way and not
    // after it is done.
    EXPECT_GT(reached, 100.f);
    EXPECT_LT(reached, 220.f);
    tab->SetState(TabState::Inactive);
    // A single frame is enough to tell: a change that began at the full 220 would now be far from
    // the width noted before.
    Player::Step();
    EXPECT_NEAR(tab->Width(), reached, 1.f) << "no jump back to the first start";
    Settle(30);
    EXPECT_FLOAT_EQ(tab->Width(), 100.f);
}

TEST_F(MainMenuFixture, PageStatesShowOnTheirTabsAtOnce) {
    Settle(30);
    // Of the four page states only PendingSignificant changes the tab's own state. The other three
    // leave an unselected tab inactive.
    const std::map<UI_MainMenu_Page::STATE, TabState> expected = {
        {UI_MainMenu_Page::STATE::Default, TabState::Inactive},
        {UI_MainMenu_Page::STATE::PendingNew, TabState::Inactive},
        {UI_MainMenu_Page::STATE::PendingUpgrade, TabState::Inactive},
        {UI_MainMenu_Page::STATE::PendingSignificant, TabState::Highlighted},
    };
    // The hero page is not the one in view, so its tab is free to show Inactive or Highlighted.
    UI_MainMenu_Page* hero = pages->PageList()[1].get();
    for (const auto& [state, tabState] : expected) {
        // No frame runs between this call and the check, so the tab has to follow within the call
        // itself.
        hero->SetState(state);
        EXPECT_EQ(TabOf(1)->State(), tabState) << static_cast<int>(state);
    }
    // The badge shows on the active tab too.
    adventure->SetState(UI_MainMenu_Page::STATE::PendingUpgrade);
    // Being active outranks what the page reports, so the pending upgrade can be seen only in the
    // badge.
    EXPECT_EQ(TabOf(2)->State(), TabState::Active);
    EXPECT_TRUE(TabOf(2)->transform()->Find("Notification_Upgrade")->gameObject()->activeSelf());
    EXPECT_FALSE(TabOf(2)->transform()->Find("Notification_New")->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- in-page views

TEST_F(MainMenuFixture, TheWorldCarouselTurnsTheTabIntoABackButtonThatClosesIt) {
    Settle(30);
    ASSERT_TRUE(UITestDriver::Tap("Button_SelectWorld"));
    UI_WorldSelection* carousel = adventure->WorldSelection.get();
    ASSERT_TRUE(carousel && carousel->Opened);
    // The flag is static and shared by all pagers, so whatever closes the carousel has to set it
    // again. Otherwise the menu could no longer be swiped.
    EXPECT_FALSE(UI_MainMenu_Pages::m_swipeEnabled);
    EXPECT_EQ(TabOf(2)->State(), TabState::BackButton);
    Settle(30);
    // The back button keeps the width of the active tab.
    EXPECT_FLOAT_EQ(TabOf(2)->Width(), 220.f);
    DragBy(-300.f, 4);
    EXPECT_EQ(ActiveIndex(), 2) << "the pager does not swipe under the carousel";
    // In the BackButton state a click runs the registered back action, here the closing of the
    // carousel, and the page stays.
    TabOf(2)->OnClick();
    EXPECT_FALSE(carousel->Opened);
    EXPECT_TRUE(UI_MainMenu_Pages::m_swipeEnabled);
    EXPECT_EQ(TabOf(2)->State(), TabState::Active);
    // The action is used up by the click. If it stayed, a later press would close a view that is
    // no longer open.
    EXPECT_FALSE(UI_MainMenu_TabButtons::HasBackButtonAction());
}

TEST_F(MainMenuFixture, AViewClosedWithoutTheBackKeyLeavesNoStaleBackAction) {
    Settle(30);
    // Counts runs of the back action registered below. It must still be 0 at the end, after a page
    // change, two closes and a press of the back key.
    int ran = 0;
    // The baseline for the check at the end: opening and closing must leave as many listeners on
    // the back key as there were before.
    const size_t listenersBefore = AndroidBackButton::BackButtonPressed.ListenerCount();
    // Closed by a page change.
    adventure->OpenWorldSelection();
    UI_MainMenu_TabButtons::SetBackButtonAction([&] { ++ran; });  // a page's view registers its close
    // Changing the page closes the carousel and drops the registered action without running it.
    TabOf(0)->OnClick();
    EXPECT_FALSE(adventure->WorldSelection->Opened);
    EXPECT_FALSE(UI_MainMenu_TabButtons::HasBackButtonAction());
    // Closed by its own button, twice over: the second close has no further effect.
    pages->SetActivePage(adventure);
    adventure->OpenWorldSelection();
    adventure->CloseWorldSelection();
    // The view is closed already, so this call must not remove a listener a second time or bring
    // an action back.
    adventure->CloseWorldSelection();
    EXPECT_FALSE(UI_MainMenu_TabButtons::HasBackButtonAction());
    EXPECT_EQ(AndroidBackButton::BackButtonPressed.ListenerCount(), listenersBefore);
    // Nothing is open any more, so the key must find no leftover action to run.
    AndroidBackButton::Instance()->OnBackButtonPressed();
    EXPECT_EQ(ran, 0);
}

TEST_F(MainMenuFixture, TheBackKeyClosesTheCarousel) {
    Settle(30);
    adventure->OpenWorldSelection();
    ASSERT_TRUE(adventure->WorldSelection->Opened);
    // Escape is the key code under which the Android back button arrives, so this takes the same
    // way as a press on the device.
    UITestDriver::PressKey(KeyCode::Escape);
    EXPECT_FALSE(adventure->WorldSelection->Opened);
    EXPECT_EQ(TabOf(2)->State(), TabState::Active);
    EXPECT_TRUE(UI_MainMenu_Pages::m_swipeEnabled);
    // The key must clear the action as well as close the view, just as the tab's back button does.
    EXPECT_FALSE(UI_MainMenu_TabButtons::HasBackButtonAction());
}

TEST_F(MainMenuFixture, TheCarouselCentresTheCurrentWorldAndEndsOnTheComingSoonCard) {
    Settle(30);
    UI_WorldSelection* carousel = adventure->WorldSelection.get();
    const size_t worlds = WorldManager::m_worlds.size();
    ASSERT_EQ(carousel->WorldItems().size(), worlds);
    // One card more than there are worlds: the last is the coming-soon card, which has no world
    // item.
    ASSERT_EQ(carousel->Cards().size(), worlds + 1);
    adventure->OpenWorldSelection();
    Settle(12);  // 0.1 s, then the current world's card is chosen
    EXPECT_EQ(carousel->CurrentIndex(), 0);
    EXPECT_EQ(carousel->WorldItems()[0]->CurrentState(), UI_WorldItem::State::Selected);
    // Nothing is completed in this fixture, so the second world is still locked.
    EXPECT_EQ(carousel->WorldItems()[1]->CurrentState(), UI_WorldItem::State::LockedNotSelected);
    // The coming-soon card is as many flicks away as there are worlds. The one extra flick checks
    // that the carousel stops there: with 2 worlds, 3 flicks still end on index 2.
    for (size_t i = 0; i < worlds + 1; ++i) {
        DragBy(-300.f, 4);
        Settle(60);
    }
    EXPECT_EQ(carousel->CurrentIndex(), static_cast<int>(worlds));
    // The target is exact, while the scroll position below only approaches it and therefore gets a
    // tolerance.
    EXPECT_FLOAT_EQ(carousel->TargetPosition(), 1.f);
    EXPECT_NEAR(carousel->ScrollView()->horizontalNormalizedPosition(), 1.f, 1e-2f);
    // With the coming-soon card in the centre, no world may remain selected.
    for (const auto& item : carousel->WorldItems()) EXPECT_NE(item->CurrentState(), UI_WorldItem::State::Selected);
    EXPECT_TRUE(carousel->Opened) << "nothing to choose on the coming-soon card";
}

TEST_F(MainMenuFixture, ChoosingAnUnlockedWorldShowsItAndALockedOneIsRefused) {
    Settle(30);
    UI_WorldSelection* carousel = adventure->WorldSelection.get();
    adventure->OpenWorldSelection();
    Settle(12);
    carousel->WorldItems()[1]->OnClick();  // locked and not centred
    EXPECT_TRUE(carousel->Opened);
    // The first world is unlocked and centred, so the click chooses it and closes the carousel by
    // itself.
    carousel->WorldItems()[0]->OnClick();
    EXPECT_FALSE(carousel->Opened);
    EXPECT_EQ(WorldManager::World(), FirstWorld());
    // Choosing a world is another way to close the view, and it too has to allow swiping again.
    EXPECT_TRUE(UI_MainMenu_Pages::m_swipeEnabled);
}

// ---------------------------------------------------------------- level list

TEST_F(MainMenuFixture, TheFirstLaunchSelectsLevelOneAndLocksTheRest) {
    ::World* world = FirstWorld();
    UI_LevelList* list = adventure->UI_QuestList.get();
    ASSERT_TRUE(list);
    const auto& items = list->Items();
    // The list holds one item for each level. The closing world entry is not among them and is
    // looked up by name further down.
    ASSERT_EQ(items.size(), world->Levels.size());
    EXPECT_EQ(WorldManager::World(), world);
    EXPECT_EQ(WorldManager::Level(), world->Levels[0].get());
    auto* first = dynamic_cast<UI_LevelListItem_Quest*>(items[0].get());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Selectable());
    // The badge marks the chosen level; the locked ones in the loop below must not show theirs.
    EXPECT_TRUE(first->Badge()->Shown());
    // Levels are numbered from 1 in the text, although the list counts from 0.
    EXPECT_EQ(first->Badge()->Name(), "1. " + world->Levels[0]->Name());
    for (size_t i = 1; i < items.size(); ++i) {
        auto* quest = dynamic_cast<UI_LevelListItem_Quest*>(items[i].get());
        EXPECT_FALSE(quest->Selectable()) << i;
        EXPECT_FALSE(quest->Badge()->Shown()) << i;
        quest->OnPress();  // locked: the selection stays
        EXPECT_EQ(WorldManager::Level(), world->Levels[0].get());
    }
    // The closing world entry follows the levels.
    EXPECT_TRUE(UITestDriver::FindElement("WorldItem(Clone)") || UITestDriver::FindElement("WorldItem"));
    // The no-challenge buttons: no way to the endless mode yet.
    EXPECT_FALSE(UITestDriver::FindElement("Button_OpenInfiniteMenu"));
}

// Starts the menu with two levels done. The progress is written before the scene loads, because
// the menu picks its level and builds its list as it starts.
class MenuWithProgress : public MainMenuFixture {
protected:
    void BeforeMenu() override { Complete(FirstWorld(), 2); }
};

TEST_F(MenuWithProgress, CompletedLevelsAndTheNextOneCanBeTapped) {
    ::World* world = FirstWorld();
    const auto& items = adventure->UI_QuestList->Items();
    ASSERT_GE(items.size(), 4u);
    // Levels 0 and 1 are completed, so the selection starts at index 2.
    EXPECT_EQ(WorldManager::Level(), world->Levels[2].get()) << "the first level not completed";
    auto quest = [&](size_t i) { return dynamic_cast<UI_LevelListItem_Quest*>(items[i].get()); };
    EXPECT_TRUE(quest(0)->Selectable());
    EXPECT_TRUE(quest(1)->Selectable());
    EXPECT_TRUE(quest(2)->Selectable());
    // Only the level right after the completed ones is open; the one behind it stays locked.
    EXPECT_FALSE(quest(3)->Selectable());
    // A completed level can be chosen again. The selection and the badge move to it, away from the
    // level at index 2.
    quest(0)->OnPress();
    EXPECT_EQ(WorldManager::Level(), world->Levels[0].get());
    EXPECT_TRUE(quest(0)->Badge()->Shown());
    EXPECT_FALSE(quest(2)->Badge()->Shown());
    EXPECT_TRUE(quest(2)->Selectable()) << "the next level stays open";
    EXPECT_EQ(quest(0)->Badge()->Name(), "1. " + world->Levels[0]->Name());
}

// Starts the menu with every level of the first world completed.
class MenuWithAFinishedWorld : public MainMenuFixture {
protected:
    void BeforeMenu() override { Complete(FirstWorld(), FirstWorld()->Levels.size()); }
};

TEST_F(MenuWithAFinishedWorld, SelectsTheLastLevelWithoutAWorldEntryAndOffersTheEndlessMode) {
    ::World* world = FirstWorld();
    // No level is left to complete, so the selection falls on the last one.
    EXPECT_EQ(WorldManager::Level(), world->Levels.back().get());
    for (const auto& item : adventure->UI_QuestList->Items())
        EXPECT_TRUE(dynamic_cast<UI_LevelListItem_Quest*>(item.get())->Selectable());
    // The path limits the search to the quest list, so a world item elsewhere in the menu cannot
    // match. Both spellings are tried because instantiated objects carry the "(Clone)" suffix.
    EXPECT_FALSE(UITestDriver::FindElement("Page_Adventure/QuestList/WorldItem(Clone)"));
    EXPECT_FALSE(UITestDriver::FindElement("Page_Adventure/QuestList/WorldItem"));
    // On a first launch this button is missing; finishing the world brings it out.
    EXPECT_TRUE(UITestDriver::FindElement("Buttons_Default/Button_OpenInfiniteMenu"));
}

// ---------------------------------------------------------------- play

TEST_F(MainMenuFixture, PlayWithoutAValidStartUpStartsTheRunWithoutPaying) {
    // The fixture leaves ValidInitialization false, and in that case the run must start even with
    // nothing to pay with.
    PlayerInventory::SetItemCount(Energy(), 0);
    Settle();
    ASSERT_TRUE(UITestDriver::Tap("Button_Play"));
    EXPECT_EQ(GameManager::GameMode(), GameManager::GAMEMODE::Default);
    // The overlay stands for the started run, since the menu scene itself is still there at this
    // point.
    EXPECT_TRUE(LoadingScreen::Instance());
    EXPECT_EQ(PlayerInventory::GetItemCount(Energy()), 0);
}

TEST_F(MainMenuFixture, PlaySpendsOneEnergyOrOffersARefill) {
    Initializer::ValidInitialization = true;
    // Exactly one, so that a single payment brings the balance to 0 and the play button is covered
    // at its limit.
    PlayerInventory::SetItemCount(Energy(), 1);
    Settle();
    ASSERT_TRUE(UITestDriver::Tap("Button_Play"));
    EXPECT_EQ(PlayerInventory::GetItemCount(Energy()), 0);
    EXPECT_TRUE(LoadingScreen::Instance());
}

TEST_F(MainMenuFixture, PlayWithoutEnergyOpensTheRefillOfferAndStartsNothing) {
    Initializer::ValidInitialization = true;
    PlayerInventory::SetItemCount(Energy(), 0);
    Settle();
    ASSERT_TRUE(UITestDriver::Tap("Button_Play"));
    Settle(60);
    // The refused start must not bring up the overlay; the refill popup takes its place.
    EXPECT_FALSE(LoadingScreen::Instance());
    EXPECT_TRUE(menu->PopupManager->Contains(menu->Popup_EnergyRefill.get()));
    // The balance stays at 0 and does not become negative.
    EXPECT_EQ(PlayerInventory::GetItemCount(Energy()), 0);
}

// ---------------------------------------------------------------- guidance

TEST_F(MainMenuFixture, TheFirstOpeningGuidesToPlayAndATapThroughTheFingerStartsTheRun) {
    Initializer::ValidInitialization = true;
    PlayerInventory::SetItemCount(Energy(), 1);
    Settle(60);  // the guidance polls 0.5 s after the menu opens
    FTUEManager* guidance = FTUEManager::Instance();
    ASSERT_TRUE(guidance);
    // Guidance finds its targets by these IDs. All of them must be known while the menu is on its
    // first page, including those that belong to other pages or to the item card.
    for (const char* id : {"PlayButton", "MainMenuTabButtonStore", "MainMenuTabButtonHero", "MainMenuTabButtonAdventure",
                           "MainMenuTabButtonPerks", "MainMenuTabButtonVillage", "LootBoxButton", "ItemCardUpgradeButton"})
        EXPECT_TRUE(guidance->GetFTUEObjectByID(id)) << id;
    ASSERT_TRUE(guidance->CurrentSequence());
    EXPECT_EQ(guidance->CurrentSequence()->ID, "FirstPlay");
    const GameObject* play = UITestDriver::FindElement("Button_Play");
    ASSERT_TRUE(play);
    const GameObject* finger = guidance->TappingFinger.get();
    ASSERT_TRUE(finger);
    // The finger is a child of the button, so it moves along with the button it points at.
    EXPECT_EQ(finger->transform()->parent(), play->transform());

    // The finger over the button takes no touch: the tap reaches the button.
    Vector2 at;
    // Fills in the button's point on the screen, which both the raycast and the tap below use.
    ASSERT_TRUE(UITestDriver::ScreenPointOf(play, at));
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(at, hits);
    ASSERT_FALSE(hits.empty());
    // The first hit is the object that receives the touch. If the finger graphic took touches, it
    // would come first here, as it lies above the button.
    EXPECT_EQ(hits.front().gameObject.get(), play);
    UITestDriver::TapAt(at);
    EXPECT_TRUE(LoadingScreen::Instance());
    // The guided tap pays the one energy like any other press of the button.
    EXPECT_EQ(PlayerInventory::GetItemCount(Energy()), 0);
    // The key is a fixed prefix followed by the sequence's ID. The saved value is what lets a
    // finished sequence be recognised later.
    EXPECT_TRUE(Save::Generic::Get<bool>("FTUESequenceCompletedFirstPlay", false));
    // The reference reads as null once the finger is destroyed, so the guidance has cleaned up
    // after the tap.
    EXPECT_FALSE(guidance->TappingFinger.get());
    for (const std::string& e : errors) ADD_FAILURE() << e;
}

}  // namespace

namespace {

using menutest::MainMenuFixture;

// Puts 30 coins into the run's loot bag before the menu opens.
class MenuStart : public MainMenuFixture {
protected:
    void BeforeMenu() override { Loot::AddItem(ItemData(Items::Generic()->Coin.get(), 30)); }
};

// The fixture's own reset of the loot runs before the coins are added, so only the start of the
// menu can have emptied the bag.
TEST_F(MenuStart, EmptiesTheRunsLootBag) { EXPECT_TRUE(Loot::Current.empty()); }

class MenuWithMusic : public MainMenuFixture {
protected:
    // Both objects must exist before the menu loads, because the menu looks for them as it starts:
    // one to play its music, the other to supply the hero model.
    void BeforeMenu() override {
        for (const char* path : {"Templates/Audio/MusicPlayer", "Templates/Managers/PlayerCharacterLibrary"})
            engine::World::Instantiate(Resources::Load<GameObject>(path));
    }
};

TEST_F(MenuWithMusic, PlaysTheMenuMusicAndTheHeroModelsIdle) {
    ASSERT_TRUE(MusicPlayer::Instance());
    ASSERT_TRUE(MusicPlayer::Instance()->CurrentClip());
    EXPECT_EQ(MusicPlayer::Instance()->CurrentClip()->name(), "Music_Menu");
    Settle(30);
    auto* model = engine::World::FindObjectOfType<PlayerCharacterMenu>();
    ASSERT_TRUE(model);
    Animation* animation = model->GetComponent<Animation>();
    ASSERT_TRUE(animation);
    // First that the model's animation has the clip at all, then that it is playing, so a failure
    // tells which of the two went wrong.
    EXPECT_TRUE(animation->GetClip("Hero_Idle_Menu"));
    EXPECT_TRUE(animation->IsPlaying("Hero_Idle_Menu"));
}

}  // namespace
