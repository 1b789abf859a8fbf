#pragma once
// The item tile used by every item list.
#include "economy/ItemData.h"
#include "engine/Reflection.h"

class UI_ItemDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_ItemDisplay, engine::MonoBehaviour)
public:
    enum class QuantityInfo { FromData = 0, FromInventory = 1 };
    enum class TapFunction { None = 0, OpenItemCard_DisplayOnly = 1, GiveItem = 10 };

    static void Reflect(engine::TypeBuilder<UI_ItemDisplay>&) {}
    void Initialize(const ItemData& itemData, QuantityInfo quantityInfo, bool showQuantity, bool showBadges,
                    bool showLevel, bool animate);
    void SetTapFunction(TapFunction function);
};
