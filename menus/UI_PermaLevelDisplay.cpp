#include "menus/UI_PermaLevelDisplay.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(UI_PermaLevelDisplay);

void UI_PermaLevelDisplay::SetToStart() { placeholder::NotBuilt("UI_PermaLevelDisplay::SetToStart"); }
void UI_PermaLevelDisplay::Animate() { placeholder::NotBuilt("UI_PermaLevelDisplay::Animate"); }
