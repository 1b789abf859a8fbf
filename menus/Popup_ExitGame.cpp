#include "menus/Popup_ExitGame.h"

ENGINE_REGISTER(Popup_ExitGame);
