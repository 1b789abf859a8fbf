#include "ui/PopupManager.h"

#include "foundation/Placeholder.h"

void PopupManager::CloseAllPopups() { placeholder::NotBuilt("PopupManager::CloseAllPopups"); }
