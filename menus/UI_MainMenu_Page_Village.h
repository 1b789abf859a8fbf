#pragma once
// The village page of the main menu.
#include "menus/UI_MainMenu_Page.h"

class UI_MainMenu_Page_Village : public UI_MainMenu_Page {
    ENGINE_TYPE(UI_MainMenu_Page_Village, UI_MainMenu_Page)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Page_Village>&) {}
};
