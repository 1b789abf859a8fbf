#pragma once
// The hero page of the main menu: the equipped gear and the hero selection.
#include "menus/UI_MainMenu_Page.h"

class UI_MainMenu_Page_Hero : public UI_MainMenu_Page {
    ENGINE_TYPE(UI_MainMenu_Page_Hero, UI_MainMenu_Page)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Page_Hero>&) {}
};
