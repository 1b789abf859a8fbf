#include "economy/PlayerInventory.h"

#include "foundation/Placeholder.h"

void PlayerInventory::ResetItems() { placeholder::NotBuilt("PlayerInventory::ResetItems"); }
void PlayerInventory::SaveItemCounts() { placeholder::NotBuilt("PlayerInventory::SaveItemCounts"); }
void PlayerInventory::SaveItemLevels() { placeholder::NotBuilt("PlayerInventory::SaveItemLevels"); }
