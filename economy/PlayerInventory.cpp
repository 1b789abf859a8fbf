#include "economy/PlayerInventory.h"

#include "foundation/Placeholder.h"

void PlayerInventory::ResetItems() { placeholder::NotBuilt("PlayerInventory::ResetItems"); }
void PlayerInventory::SaveItemCounts() { placeholder::NotBuilt("PlayerInventory::SaveItemCounts"); }
void PlayerInventory::SaveItemLevels() { placeholder::NotBuilt("PlayerInventory::SaveItemLevels"); }
ItemData PlayerInventory::GetItemData(Item* item) {
    placeholder::NotBuilt("PlayerInventory::GetItemData");
    return item ? ItemData(item, 0) : ItemData();
}
void PlayerInventory::RemoveItems(const std::vector<ItemData>&) { placeholder::NotBuilt("PlayerInventory::RemoveItems"); }
