#include "menus/Popup_ItemCard.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(Popup_ItemCard);

void Popup_ItemCard::Initialize(const ItemData&, State) { placeholder::NotBuilt("Popup_ItemCard::Initialize"); }
