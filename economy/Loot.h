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
    // For an item already put into the inventory: listed like the others, marked, and
    // skipped by GrantLoot and the resume record, so it reaches the inventory once.
    static void AddGrantedItem(const ItemData& data);
    // Whether the entry at index of Current was granted when it was added.
    static bool AlreadyGranted(size_t index);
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
    // Parallel to Current; a missing mark reads as unmarked.
    static inline std::vector<bool> m_alreadyGranted;
};
