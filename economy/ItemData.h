#pragma once
// An item with a quantity; also expresses prices.
#include "economy/Item.h"
#include "economy/PurchaseData.h"
#include "engine/Object.h"

class ItemData {
public:
    ItemData() = default;
    ItemData(::Item* item, int quantity);
    // The item of a price currency; none for a rewarded-video price.
    ItemData(PurchaseData::CURRENCY currency, int quantity);

    engine::Ref<::Item> Item;
    int Quantity = 0;

    bool Valid() const { return Item.get() != nullptr; }
};
