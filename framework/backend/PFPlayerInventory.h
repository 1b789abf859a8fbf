#pragma once
// The backend's virtual currencies.
#include "economy/Item.h"

namespace PlayFab {

class PFPlayerInventory {
public:
    static void AddVirtualCurrency(VIRTUALCURRENCY currency, int amount);
    static void SubtractVirtualCurrency(VIRTUALCURRENCY currency, int amount);
};

}  // namespace PlayFab
