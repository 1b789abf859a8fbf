#include "menus/UI_MainMenu_Page_Village.h"

ENGINE_REGISTER(UI_MainMenu_Page_Village);
