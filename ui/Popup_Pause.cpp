#include "ui/Popup_Pause.h"

ENGINE_REGISTER(Popup_Pause);
