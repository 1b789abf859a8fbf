/*
 * Builds an item-and-quantity pair from an item pointer or from a currency, which is first turned
 * into its item.
 */
#include "economy/ItemData.h"

#include "economy/Item.h"

ItemData::ItemData(::Item* item, int quantity) : Item(item), Quantity(quantity) {}

ItemData::ItemData(PurchaseData::CURRENCY currency, int quantity)
    : Item(PurchaseData::CurrencyCodes::GetCurrencyItem(currency)), Quantity(quantity) {}
