#pragma once
// The main menu's root; exists only while the menu scene is loaded.
#include "engine/Object.h"
#include "foundation/SingletonBehaviour.h"

class PopupManager;
class UI_MainMenu_Pages;
class UI_MainMenu_Page_Store;
class UI_MainMenu_Page_Hero;
class UI_MainMenu_Page_Perks;

class UI_MainMenu : public SingletonBehaviour<UI_MainMenu> {
public:
    engine::Ref<UI_MainMenu_Pages> Pages;
    engine::Ref<UI_MainMenu_Page_Store> PageStore;
    engine::Ref<UI_MainMenu_Page_Hero> PageHero;
    engine::Ref<UI_MainMenu_Page_Perks> PagePerks;
    // The menu's own popup stack.
    engine::Ref<::PopupManager> PopupManager;
};
