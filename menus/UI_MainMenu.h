#pragma once
// The main menu's root; exists only while the menu scene is loaded.
#include "engine/Object.h"
#include "foundation/SingletonBehaviour.h"

class UI_MainMenu_Pages;
class UI_MainMenu_Page_Store;

class UI_MainMenu : public SingletonBehaviour<UI_MainMenu> {
public:
    engine::Ref<UI_MainMenu_Pages> Pages;
    engine::Ref<UI_MainMenu_Page_Store> PageStore;
};
