#include "ui/UI_Ingame.h"

#include "foundation/Placeholder.h"

void UI_Ingame::OpenPausePopup() { placeholder::NotBuilt("UI_Ingame::OpenPausePopup"); }
