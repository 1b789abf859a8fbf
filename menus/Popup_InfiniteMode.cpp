#include "menus/Popup_InfiniteMode.h"

ENGINE_REGISTER(Popup_InfiniteMode);
