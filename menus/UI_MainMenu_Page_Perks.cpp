#include "menus/UI_MainMenu_Page_Perks.h"

ENGINE_REGISTER(UI_MainMenu_Page_Perks);
