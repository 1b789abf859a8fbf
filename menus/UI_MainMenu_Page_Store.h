#pragma once
// The store page of the main menu.
#include "menus/UI_MainMenu_Page.h"

class UI_MainMenu_Page_Store : public UI_MainMenu_Page {
    ENGINE_TYPE(UI_MainMenu_Page_Store, UI_MainMenu_Page)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Page_Store>&) {}

    // Normalised vertical position: 0 bottom, 1 top.
    void SetScrollRectVertical(float position);
};
