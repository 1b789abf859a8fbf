/*
 * Acts as the main menu's hub: Awake collects the pages, the popup stack and the popups from its
 * own object and children, and other code reaches them through the singleton. Start then passes
 * the most recent world to the adventure page. Popups are opened through the PopupManager, whose
 * state also decides whether the player may give input.
 */
#include "menus/UI_MainMenu.h"

#include "foundation/GameManager.h"
#include "foundation/SceneController.h"
#include "levels/WorldManager.h"
#include "menus/Popup_EnergyRefill.h"
#include "menus/Popup_GauntletView.h"
#include "menus/Popup_InfiniteMode.h"
#include "menus/UI_MainMenu_Page_Adventure.h"
#include "menus/UI_MainMenu_Page_Hero.h"
#include "menus/UI_MainMenu_Page_Perks.h"
#include "menus/UI_MainMenu_Page_Store.h"
#include "menus/UI_MainMenu_Page_Village.h"
#include "menus/UI_MainMenu_Pages.h"
#include "ui/PopupManager.h"

using namespace engine;

void UI_MainMenu::Reflect(TypeBuilder<UI_MainMenu>&) {}
ENGINE_REGISTER(UI_MainMenu);

// Input is blocked only while a popup stack exists and is acting; with no menu or no stack it is
// allowed.
bool UI_MainMenu::PlayerInputAllowed() {
    UI_MainMenu* menu = Instance();
    ::PopupManager* stack = menu ? menu->PopupManager.get() : nullptr;
    return !stack || !stack->PopupActing();
}

// An instance that AwakeSingleton turns down stops here, and its references stay unfilled.
void UI_MainMenu::Awake() {
    if (!AwakeSingleton()) return;
    Camera = GetComponent<engine::Camera>();
    PopupManager = GetComponent<::PopupManager>();
    Pages = GetComponentInChildren<UI_MainMenu_Pages>(true);
    PageStore = GetComponentInChildren<UI_MainMenu_Page_Store>(true);
    PageHero = GetComponentInChildren<UI_MainMenu_Page_Hero>(true);
    PageAdventure = GetComponentInChildren<UI_MainMenu_Page_Adventure>(true);
    PagePerks = GetComponentInChildren<UI_MainMenu_Page_Perks>(true);
    PageVillage = GetComponentInChildren<UI_MainMenu_Page_Village>(true);
    Popup_InfiniteMode = GetComponentInChildren<::Popup_InfiniteMode>(true);
    Popup_EnergyRefill = GetComponentInChildren<::Popup_EnergyRefill>(true);
    Popup_GauntletView = GetComponentInChildren<::Popup_GauntletView>(true);
}

void UI_MainMenu::Start() {
    InitializeWorld(WorldManager::MostRecentWorld());
    if (::Popup_InfiniteMode* endless = Popup_InfiniteMode.get()) endless->Initialize();
}

// The mode is set before the load, so the game scene starts with Default and not with a mode left
// from an earlier run.
void UI_MainMenu::StartGame() {
    GameManager::SetGameMode(GameManager::GAMEMODE::Default);
    SceneController::LoadGame();
}

void UI_MainMenu::InitializeWorld(::World* world) {
    if (UI_MainMenu_Page_Adventure* page = PageAdventure.get()) page->InitializeWorld(world);
}

void UI_MainMenu::OpenInfiniteMenu() {
    if (::PopupManager* stack = PopupManager.get()) stack->OpenPopup(Popup_InfiniteMode.get(), false, false);
}

void UI_MainMenu::OpenEnergyRefillPopup() {
    if (::PopupManager* stack = PopupManager.get()) stack->OpenPopup(Popup_EnergyRefill.get(), false, false);
}

void UI_MainMenu::OpenGauntletView() {
    if (::PopupManager* stack = PopupManager.get()) stack->OpenPopup(Popup_GauntletView.get(), false, false);
}

// Closes whichever popup is on top of the stack, without checking that it is Popup_InfiniteMode.
void UI_MainMenu::CloseInfiniteMode() {
    if (::PopupManager* stack = PopupManager.get()) stack->CloseTopPopup();
}
