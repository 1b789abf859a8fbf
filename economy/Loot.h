#pragma once
// The run's loot bag.
#include <vector>

#include "economy/ItemData.h"

class Loot {
public:
    static inline std::vector<ItemData> Current;
};
