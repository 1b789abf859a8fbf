#pragma once
// An item and a quantity: how items move between inventory, prices and rewards.
#include <cstdint>

#include "economy/Item.h"
#include "economy/PurchaseData.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

struct ItemData {
    ENGINE_RECORD(ItemData)
public:
    engine::Ref<::Item> Item;
    int32_t Quantity = 0;

    ItemData() = default;
    ItemData(::Item* item, int32_t quantity) : Item(item), Quantity(quantity) {}
    // None for a rewarded-video price.
    ItemData(PurchaseData::CURRENCY currency, int32_t quantity);

    bool Valid() const { return Item.get() != nullptr; }

    // Authored as {"Item": reference, "Quantity": n}.
    static void Reflect(engine::TypeBuilder<ItemData>& t);
};
