#pragma once
// The one spending operation for in-game currencies and items.
#include <functional>
#include <string>
#include <vector>

#include "ads_analytics/QANManager.h"
#include "economy/ItemData.h"

class PurchasingManager {
public:
    using MOVEMENT_REASON_NAME = Analytics::QAN::Manager::EconomyEvents::MOVEMENT_REASON_NAME;
    using Callback = std::function<void()>;

    // Removes the price and calls onSuccess when everything is owned; otherwise
    // tells what is missing and calls onFail. A record without an item or with
    // a quantity below 1 refuses the whole request (error line, onFail).
    static void TryPurchase(const ItemData& data, MOVEMENT_REASON_NAME reason, Callback onSuccess, Callback onFail);
    static void TryPurchase(const std::vector<ItemData>& data, MOVEMENT_REASON_NAME reason, Callback onSuccess,
                            Callback onFail);
    // Pays hcCost gems in place of what the current request lacks.
    static void PurchaseWithHardCurrency(int hcCost, MOVEMENT_REASON_NAME reason, Callback onSuccess, Callback onFail);
    static void ProcessPurchase(const std::vector<ItemData>& missing, MOVEMENT_REASON_NAME reason);
    static void OpenGemStore(int gemQuantity);
    static void OpenCoinStore();

    // For each record in order, what the inventory lacks of it.
    static std::vector<ItemData> GetMissingItems(const std::vector<ItemData>& data);
    // The notice for a shortfall of this record; empty for energy.
    static std::string ShortfallNotice(const ItemData& missing);

    // The records of the last request.
    static const std::vector<ItemData>& PurchaseData() { return m_purchaseData; }
    static void ResetForTests();

private:
    static bool IsValidPrice(const std::vector<ItemData>& data);
    static inline std::vector<ItemData> m_purchaseData;
    static inline Callback m_callbackSuccess;
    static inline Callback m_callbackFail;
};
