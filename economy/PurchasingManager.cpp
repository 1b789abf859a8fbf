/*
 * Checks a price, compares it with the inventory and either takes the items or points the player
 * to what is missing. TryPurchase stores the price and both callbacks, and ProcessPurchase
 * finishes the attempt from that stored state. The price stays stored after a shortfall, so
 * PurchaseWithHardCurrency can settle the same purchase with gems. There is one slot for all of
 * this, and a new TryPurchase replaces the earlier one.
 */
#include "economy/PurchasingManager.h"

#include "ads_analytics/AnalyticsMain.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/AudioManager.h"
#include "foundation/GenericSFX.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page_Store.h"
#include "menus/UI_MainMenu_Pages.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

namespace {
using Economy = Analytics::QAN::Manager::EconomyEvents;

// The member pointer picks which generic item to compare with. A null item is refused first, since
// it would otherwise equal an unset slot.
bool IsGenericItem(const Item* item, engine::Ref<ItemCurrency> GenericItems::*which) {
    GenericItems* generic = Items::Generic();
    return item && generic && (generic->*which).get() == item;
}

// Store page of the main menu at a scroll position, popups closed; false outside the menu.
void ShowStorePage(float scrollPosition) {
    UI_MainMenu* menu = UI_MainMenu::Instance();
    if (!menu) return;
    if (UI_MainMenu_Pages* pages = menu->Pages.get()) pages->SetActivePage(0);
    if (UI_MainMenu_Page_Store* store = menu->PageStore.get()) store->SetScrollRectVertical(scrollPosition);
    if (UI_Generic* overlay = UI_Generic::Instance())
        if (PopupManager* popups = overlay->PopupManager()) popups->CloseAllPopups();
}

const bool kReset = (engine::EngineReset::Register("PurchasingManager", [] { PurchasingManager::ResetForTests(); }), true);
}  // namespace

// One bad record refuses the whole price, so nothing is taken in part. An empty price is refused
// too, as it would have no missing items and pass as paid.
bool PurchasingManager::IsValidPrice(const std::vector<ItemData>& data) {
    if (data.empty()) {
        engine::Debug::LogError("Purchase refused: the price is empty");
        return false;
    }
    for (const ItemData& record : data) {
        if (!record.Valid()) {
            engine::Debug::LogError("Purchase refused: a price record has no item");
            return false;
        }
        if (record.Quantity <= 0) {
            engine::Debug::LogError("Purchase refused: the price of " + record.Item->ID() + " is " +
                                    std::to_string(record.Quantity));
            return false;
        }
    }
    return true;
}

namespace {
void Notify(const std::string& text) {
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->ShowGenericNotification(text);
}
}  // namespace

void PurchasingManager::TryPurchase(const ItemData& data, MOVEMENT_REASON_NAME reason, Callback onSuccess,
                                    Callback onFail) {
    TryPurchase(std::vector<ItemData>{data}, reason, std::move(onSuccess), std::move(onFail));
}

void PurchasingManager::TryPurchase(const std::vector<ItemData>& data, MOVEMENT_REASON_NAME reason,
                                    Callback onSuccess, Callback onFail) {
    m_callbackSuccess = std::move(onSuccess);
    m_callbackFail = std::move(onFail);
    m_purchaseData = data;
    // A missing sheet price reads as -1: removing it would grant the item.
    if (!IsValidPrice(m_purchaseData)) {
        m_purchaseData.clear();
        // Calls a copy, because the callback may start another purchase, which overwrites the
        // stored one while it is still running. The callbacks in ProcessPurchase are copied for
        // the same reason.
        if (Callback fail = m_callbackFail) fail();
        return;
    }
    ProcessPurchase(GetMissingItems(m_purchaseData), reason);
}

// Returns only the shortfall: a price of 100 with 60 owned gives a record of 40. An empty result
// means the price can be paid.
std::vector<ItemData> PurchasingManager::GetMissingItems(const std::vector<ItemData>& data) {
    std::vector<ItemData> missing;
    for (const ItemData& record : data) {
        const int owned = PlayerInventory::GetItemData(record.Item.get()).Quantity;
        if (owned < record.Quantity) missing.emplace_back(record.Item.get(), record.Quantity - owned);
    }
    return missing;
}

std::string PurchasingManager::ShortfallNotice(const ItemData& missing) {
    const Item* item = missing.Item.get();
    if (IsGenericItem(item, &GenericItems::Gem)) return "Missing Gems!";
    if (IsGenericItem(item, &GenericItems::Coin)) return "Missing Coins!";
    // Energy gets no text; ProcessPurchase likewise shows no notice for it and leaves the reaction
    // to the fail callback.
    if (IsGenericItem(item, &GenericItems::Energy)) return "";
    if (dynamic_cast<const ItemGear*>(item)) return "Insufficient upgrade materials!";
    return "Missing items!";
}

void PurchasingManager::ProcessPurchase(const std::vector<ItemData>& missing, MOVEMENT_REASON_NAME reason) {
    if (missing.empty()) {
        Economy::ReportEconomyEvent(Economy::EVENT::buy, Analytics::Main::GetUniqueID(), Economy::ST1::spent, reason,
                                    m_purchaseData);
        PlayerInventory::RemoveItems(m_purchaseData);
        // The callback runs last, when the items are already gone and the stored price is no
        // longer needed, so it may begin a new purchase.
        if (Callback success = m_callbackSuccess) success();
        return;
    }
    if (GenericSFX* sfx = GenericSFX::Instance())
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx->Error, false);
    // Only the first missing record chooses the reaction, so the order of the price records
    // decides which store opens when several items are short.
    const ItemData& first = missing.front();
    const Item* item = first.Item.get();
    if (IsGenericItem(item, &GenericItems::Gem)) OpenGemStore(first.Quantity);
    else if (IsGenericItem(item, &GenericItems::Coin)) OpenCoinStore();
    else if (!IsGenericItem(item, &GenericItems::Energy)) Notify(ShortfallNotice(first));
    if (Callback fail = m_callbackFail) fail();
}

// Pays the price left by the last TryPurchase with whatever the player has of it, plus hcCost gems
// for the rest. With 100 coins asked and 60 owned, the 60 coins and the gems are taken. It uses
// the callbacks passed here, not the stored ones.
void PurchasingManager::PurchaseWithHardCurrency(int hcCost, MOVEMENT_REASON_NAME, Callback onSuccess,
                                                 Callback onFail) {
    Item* gem = PurchaseData::CurrencyCodes::GetCurrencyItem(PurchaseData::CURRENCY::Gem);
    // RemoveItems subtracts the quantity, so a cost of -1 would turn 5 gems into 6.
    if (hcCost <= 0 || !gem) {
        engine::Debug::LogError("Purchase refused: a gem price of " + std::to_string(hcCost));
        if (onFail) onFail();
        return;
    }
    if (PlayerInventory::GetItemData(gem).Quantity < hcCost) {
        OpenGemStore(hcCost);
        if (onFail) onFail();
        return;
    }
    std::vector<ItemData> removal;
    for (const ItemData& record : m_purchaseData) {
        // Each record down to 0 at most.
        const int owned = PlayerInventory::GetItemData(record.Item.get()).Quantity;
        const int taken = std::min(owned, record.Quantity);
        // Records of which nothing is owned are left out of the removal.
        if (taken > 0) removal.emplace_back(record.Item.get(), taken);
    }
    removal.emplace_back(gem, hcCost);
    PlayerInventory::RemoveItems(removal);
    if (onSuccess) onSuccess();
}

void PurchasingManager::OpenGemStore(int gemQuantity) {
    Notify("Missing Gems!");
    // In the main menu the store page is shown; elsewhere the overlay, if there is one, is handed
    // the quantity.
    if (UI_MainMenu::Instance()) ShowStorePage(0.35f);
    else if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OnMissingGems(gemQuantity);
}

void PurchasingManager::OpenCoinStore() {
    Notify("Missing Coins!");
    // Outside the main menu this returns early, so the notice is all the player sees.
    ShowStorePage(0.f);
}

// Dropping the callbacks also releases whatever they captured.
void PurchasingManager::ResetForTests() {
    m_purchaseData.clear();
    m_callbackSuccess = nullptr;
    m_callbackFail = nullptr;
}
