#include "ui/UI_ItemDisplayIngameManager.h"

#include "foundation/Placeholder.h"

void UI_ItemDisplayIngameManager::OnItemFound(const ItemData&, const engine::Vector3&) {
    placeholder::NotBuilt("UI_ItemDisplayIngameManager::OnItemFound");
}
