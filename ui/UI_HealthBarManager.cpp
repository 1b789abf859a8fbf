#include "ui/UI_HealthBarManager.h"

#include "foundation/Placeholder.h"

void UI_HealthBarManager::OnDestroyableBecameActive(Destroyable*) {
    placeholder::NotBuilt("UI_HealthBarManager::OnDestroyableBecameActive");
}
void UI_HealthBarManager::OnDestroyableBecameInactive(Destroyable*) {
    placeholder::NotBuilt("UI_HealthBarManager::OnDestroyableBecameInactive");
}
