#include "menus/UI_ItemDisplay.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(UI_ItemDisplay);

void UI_ItemDisplay::Initialize(const ItemData&, QuantityInfo, bool, bool, bool, bool) {
    placeholder::NotBuilt("UI_ItemDisplay::Initialize");
}
void UI_ItemDisplay::SetTapFunction(TapFunction) { placeholder::NotBuilt("UI_ItemDisplay::SetTapFunction"); }
