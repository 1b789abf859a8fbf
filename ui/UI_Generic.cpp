#include "ui/UI_Generic.h"

#include "foundation/Placeholder.h"
#include "ui/PopupManager.h"

void UI_Generic::ShowGenericNotification(const std::string&) { placeholder::NotBuilt("UI_Generic::ShowGenericNotification"); }
void UI_Generic::OnMissingGems(int) { placeholder::NotBuilt("UI_Generic::OnMissingGems"); }
void UI_Generic::OnPermaLevelUp() { placeholder::NotBuilt("UI_Generic::OnPermaLevelUp"); }
