#include "framework/backend/PFPlayerInventory.h"

#include "foundation/Placeholder.h"

namespace PlayFab {

void PFPlayerInventory::AddVirtualCurrency(VIRTUALCURRENCY, int) {
    placeholder::NotBuilt("PFPlayerInventory::AddVirtualCurrency");
}
void PFPlayerInventory::SubtractVirtualCurrency(VIRTUALCURRENCY, int) {
    placeholder::NotBuilt("PFPlayerInventory::SubtractVirtualCurrency");
}

}  // namespace PlayFab
