#pragma once
// The run's loot bag: items won during a run, one entry per distinct item in
// order of first arrival, granted to the inventory when the run ends.
#include <vector>

#include "economy/ItemData.h"

class Loot {
public:
    static inline std::vector<ItemData> Current;

    // Stores a copy; an item already in the bag grows by the quantity.
    static void AddItem(const ItemData& data);
    // Logs the bag and adds every entry to the inventory; the bag stays filled.
    // A second call before the next Flush grants nothing.
    static void GrantLoot();
    static void LogLoot();
    // Empties the bag and opens it for the next run's grant.
    static void Flush();
    static bool Granted() { return m_granted; }
    // Lets the run-resume record read the bag.

    static void ResetForTests();

private:
    static inline bool m_granted = false;
};
