#pragma once
// The player's items: counts and levels.
#include <vector>

#include "economy/ItemData.h"

class Item;

class PlayerInventory {
public:
    static void ResetItems();
    static void SaveItemCounts();
    static void SaveItemLevels();
    // A fresh record of the owned count; none for a none item.
    static ItemData GetItemData(Item* item);
    // Takes each record away, then raises the inventory-updated event once.
    static void RemoveItems(const std::vector<ItemData>& data);
};
