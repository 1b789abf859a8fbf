/*
 * Connects the adventure page to the current world and level and to the views opened from it. At
 * start it picks one of three button groups from the player's progress, sets up the hero and
 * updates the daily reward button. InitializeWorld is the one route by which a world is shown
 * here, and it moves the current world and level along with the visuals. Opening a view raises the
 * shared context event and hands the back button a matching close action.
 */
#include "menus/UI_MainMenu_Page_Adventure.h"

#include "economy/DailyLoginRewardManager.h"
#include "economy/Progress.h"
#include "hero/PlayerMenu.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/Button_SelectWorld.h"
#include "menus/UI_LevelList.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_TabButtons.h"
#include "menus/UI_WorldSelection.h"
#include "ui/PopupManager.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_MainMenu_Page_Adventure::Reflect(TypeBuilder<UI_MainMenu_Page_Adventure>& t) {
    t.field("m_backgroundImages", &UI_MainMenu_Page_Adventure::m_backgroundImages)
        .field("m_buttonsNoChallengeMode", &UI_MainMenu_Page_Adventure::m_buttonsNoChallengeMode)
        .field("m_buttonsDefault", &UI_MainMenu_Page_Adventure::m_buttonsDefault)
        .field("m_buttonsAllCompleted", &UI_MainMenu_Page_Adventure::m_buttonsAllCompleted)
        .field("m_buttonsSelectWorld", &UI_MainMenu_Page_Adventure::m_buttonsSelectWorld)
        .op("OpenWorldSelection", &UI_MainMenu_Page_Adventure::OpenWorldSelection)
        .op("CloseWorldSelection", &UI_MainMenu_Page_Adventure::CloseWorldSelection)
        .op("OpenInfiniteMenu", &UI_MainMenu_Page_Adventure::OpenInfiniteMenu)
        .op("CloseInfiniteMenu", &UI_MainMenu_Page_Adventure::CloseInfiniteMenu);
}
ENGINE_REGISTER(UI_MainMenu_Page_Adventure);

void UI_MainMenu_Page_Adventure::Awake() {
    // The first page to wake becomes the instance; a second one leaves it in place.
    if (!s_instance) s_instance = this;
    UI_QuestList = GetComponentInChildren<UI_LevelList>(true);
    WorldSelection = GetComponentInChildren<UI_WorldSelection>(true);
    m_playerMenu = GetComponentInChildren<PlayerMenu>(true);
}

void UI_MainMenu_Page_Adventure::OnDestroy() {
    // Clears the instance only if it is this page, so destroying a duplicate does not unregister
    // the real one.
    if (s_instance.get() == this) s_instance = nullptr;
}

void UI_MainMenu_Page_Adventure::Start() {
    // The three groups are hidden first so that exactly one choice is made below, whatever was
    // left active in the scene.
    for (const Ref<GameObject>* g : {&m_buttonsNoChallengeMode, &m_buttonsDefault, &m_buttonsAllCompleted})
        if (GameObject* o = g->get()) o->SetActive(false);
    const ::World* first = WorldManager::m_worlds.empty() ? nullptr : WorldManager::m_worlds.front().get();
    const ::World* last = WorldManager::m_worlds.empty() ? nullptr : WorldManager::m_worlds.back().get();
    GameObject* shown = m_buttonsDefault.get();
    // With three worlds: first unfinished gives the no-challenge group, first finished but third
    // not gives the default group, first and third both finished gives the all-completed group.
    // With a single world, first and last are the same, so the default group is skipped.
    if (!Progress::IsWorldCompleted(first)) shown = m_buttonsNoChallengeMode.get();
    else if (Progress::IsWorldCompleted(last)) shown = m_buttonsAllCompleted.get();
    if (shown) shown->SetActive(true);
    if (PlayerMenu* hero = m_playerMenu.get()) hero->InitializeCurrentCharacter();
    if (DailyLoginRewardManager* daily = DailyLoginRewardManager::Instance())
        daily->SetButtonActive(DailyLoginRewardManager::UnclaimedRewardsExist());
}

void UI_MainMenu_Page_Adventure::InitializeWorld(::World* world) {
    if (!world) return;
    WorldManager::SetWorld(world);
    // The level comes from the world passed in, so selecting a world also replaces a level chosen
    // earlier.
    WorldManager::SetLevel(Progress::GetNextLockedLevelForWorld(world));
    if (UI_LevelList* list = UI_QuestList.get()) list->InitializeWorld(world, true);
    for (const Ref<Image>& image : m_backgroundImages) uianim::SetSprite(image.get(), world->BackgroundVisual);
    for (const Ref<Button_SelectWorld>& b : m_buttonsSelectWorld)
        if (Button_SelectWorld* button = b.get()) button->SetDisplayedWorld(world);
}

void UI_MainMenu_Page_Adventure::OpenWorldSelection() {
    OnContextMenuOpened();
    Ref<UI_MainMenu_Page_Adventure> self(this);
    // The action holds a Ref and checks it when pressed, because the button can outlast this page.
    UI_MainMenu_TabButtons::SetBackButtonAction([self] {
        if (UI_MainMenu_Page_Adventure* p = self.get()) p->CloseWorldSelection();
    });
    if (UI_WorldSelection* carousel = WorldSelection.get()) carousel->Open();
}

void UI_MainMenu_Page_Adventure::CloseWorldSelection() {
    // The closed event is raised without checking that the carousel was open; OnTabButtonPressed
    // makes that check before calling.
    OnContextMenuClosed();
    if (UI_WorldSelection* carousel = WorldSelection.get()) carousel->Close();
}

void UI_MainMenu_Page_Adventure::OpenInfiniteMenu() {
    OnContextMenuOpened();
    Ref<UI_MainMenu_Page_Adventure> self(this);
    // Replaces the back action with the close call that belongs to this view, so back does not run
    // CloseWorldSelection.
    UI_MainMenu_TabButtons::SetBackButtonAction([self] {
        if (UI_MainMenu_Page_Adventure* p = self.get()) p->CloseInfiniteMenu();
    });
    if (UI_MainMenu* menu = UI_MainMenu::Instance()) menu->OpenInfiniteMenu();
}

void UI_MainMenu_Page_Adventure::CloseInfiniteMenu() {
    OnContextMenuClosed();
    if (UI_MainMenu* menu = UI_MainMenu::Instance()) menu->CloseInfiniteMode();
}

void UI_MainMenu_Page_Adventure::OnTabButtonPressed() {
    const UI_WorldSelection* carousel = WorldSelection.get();
    // Without the Opened test, a tab press with no carousel showing would still announce a closed
    // context menu.
    if (carousel && carousel->Opened) CloseWorldSelection();
}
