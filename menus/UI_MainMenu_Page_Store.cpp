#include "menus/UI_MainMenu_Page_Store.h"

#include "foundation/Placeholder.h"

void UI_MainMenu_Page_Store::SetScrollRectVertical(float) {
    placeholder::NotBuilt("UI_MainMenu_Page_Store::SetScrollRectVertical");
}

ENGINE_REGISTER(UI_MainMenu_Page_Store);
