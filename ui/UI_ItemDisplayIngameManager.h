#pragma once
// The in-level found-item display.
#include "economy/ItemData.h"
#include "engine/Math.h"

class UI_ItemDisplayIngameManager {
public:
    static void OnItemFound(const ItemData& data, const engine::Vector3& position);
};
