#include "menus/UI_MainMenu_Pages.h"

#include "foundation/Placeholder.h"

void UI_MainMenu_Pages::SetActivePage(int) { placeholder::NotBuilt("UI_MainMenu_Pages::SetActivePage"); }
void UI_MainMenu_Pages::SetSwipingEnabled(bool) { placeholder::NotBuilt("UI_MainMenu_Pages::SetSwipingEnabled"); }
