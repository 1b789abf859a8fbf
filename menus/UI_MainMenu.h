#pragma once
// The main menu's root; exists only while the menu scene is loaded. Holds the
// pager, the five pages and the menu's own popup stack (separate from the
// overlay's), with the three popups that live on it.
#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class World;
class PopupManager;
class Popup_InfiniteMode;
class Popup_EnergyRefill;
class Popup_GauntletView;
class UI_MainMenu_Pages;
class UI_MainMenu_Page_Store;
class UI_MainMenu_Page_Hero;
class UI_MainMenu_Page_Adventure;
class UI_MainMenu_Page_Perks;
class UI_MainMenu_Page_Village;

class UI_MainMenu : public SingletonBehaviour<UI_MainMenu> {
    ENGINE_TYPE(UI_MainMenu, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu>& t);

    // Found when the menu wakes (the camera and the stack on the object itself).
    engine::Ref<engine::Camera> Camera;
    engine::Ref<UI_MainMenu_Pages> Pages;
    engine::Ref<UI_MainMenu_Page_Store> PageStore;
    engine::Ref<UI_MainMenu_Page_Hero> PageHero;
    engine::Ref<UI_MainMenu_Page_Adventure> PageAdventure;
    engine::Ref<UI_MainMenu_Page_Perks> PagePerks;
    engine::Ref<UI_MainMenu_Page_Village> PageVillage;
    engine::Ref<::PopupManager> PopupManager;
    engine::Ref<::Popup_InfiniteMode> Popup_InfiniteMode;
    engine::Ref<::Popup_EnergyRefill> Popup_EnergyRefill;
    engine::Ref<::Popup_GauntletView> Popup_GauntletView;

    // True while the menu's popup stack is not animating a popup (and without a menu).
    static bool PlayerInputAllowed();

    // Game mode Default, then the run scene through the loading overlay.
    static void StartGame();
    void InitializeWorld(World* world);
    void OpenInfiniteMenu();
    void OpenEnergyRefillPopup();
    void OpenGauntletView();
    void CloseInfiniteMode();

    void Awake() override;
    void Start() override;
};
