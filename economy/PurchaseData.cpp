#include "economy/PurchaseData.h"

#include "foundation/Placeholder.h"

Item* PurchaseData::CurrencyCodes::GetCurrencyItem(CURRENCY) {
    placeholder::NotBuilt("PurchaseData::CurrencyCodes::GetCurrencyItem");
    return nullptr;
}
