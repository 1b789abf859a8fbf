#include "menus/UI_MainMenu_Page_Adventure.h"

#include "foundation/Placeholder.h"

void UI_MainMenu_Page_Adventure::InitializeWorld(World*) {
    placeholder::NotBuilt("UI_MainMenu_Page_Adventure::InitializeWorld");
}
