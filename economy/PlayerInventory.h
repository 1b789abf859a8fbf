#pragma once
// The player's items: counts and levels.
class PlayerInventory {
public:
    static void ResetItems();
    static void SaveItemCounts();
    static void SaveItemLevels();
};
