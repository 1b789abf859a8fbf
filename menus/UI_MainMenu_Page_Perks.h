#pragma once
// The perks page of the main menu.
#include "menus/UI_MainMenu_Page.h"

class UI_MainMenu_Page_Perks : public UI_MainMenu_Page {
    ENGINE_TYPE(UI_MainMenu_Page_Perks, UI_MainMenu_Page)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Page_Perks>&) {}
};
