#include "menus/UI_MainMenu_Page_Hero.h"

ENGINE_REGISTER(UI_MainMenu_Page_Hero);
