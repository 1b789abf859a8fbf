/*
 * Fills a store tile from the pack data looked up by ID and carries out its purchase. Start sets
 * the price button, the name and the prize displays; a press goes through Purchase to
 * PurchasingManager, whose success callback leads to OnPurchaseSuccess. That last step reports the
 * pack and then grants it, all from the data loaded in Start, so Start has to run before a press.
 */
#include "menus/UI_CurrencyPurchaseDisplay.h"

#include "economy/PurchasingManager.h"
#include "engine/Log.h"
#include "framework/backend/PFManager.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_CurrencyPurchaseDisplay::Mapping::Reflect(TypeBuilder<Mapping>& t) {
    t.field("Item", &Mapping::Item).field("Display", &Mapping::Display).field("QuantityPrefix", &Mapping::QuantityPrefix);
}
ENGINE_REGISTER(UI_CurrencyPurchaseDisplay::Mapping);

void UI_CurrencyPurchaseDisplay::Reflect(TypeBuilder<UI_CurrencyPurchaseDisplay>& t) {
    t.field("ID", &UI_CurrencyPurchaseDisplay::ID)
        .field("m_textName", &UI_CurrencyPurchaseDisplay::m_textName)
        .field("m_mappings", &UI_CurrencyPurchaseDisplay::m_mappings)
        .field("m_buttonPurchase", &UI_CurrencyPurchaseDisplay::m_buttonPurchase)
        .op("Purchase", &UI_CurrencyPurchaseDisplay::Purchase);
}
ENGINE_REGISTER(UI_CurrencyPurchaseDisplay);

void UI_CurrencyPurchaseDisplay::Start() {
    m_purchaseData = CurrencyPurchaseData(ID);
    if (Button_Purchase* b = m_buttonPurchase.get()) {
        b->Initialize(m_purchaseData.PurchaseCurrency, std::to_string(m_purchaseData.Price));
        Ref<UI_CurrencyPurchaseDisplay> self(this);
        // The button keeps a Ref instead of a raw pointer, so a press after the tile is gone does
        // nothing.
        b->SetOnPressCallback([self] {
            if (UI_CurrencyPurchaseDisplay* d = self.get()) d->Purchase();
        });
    }
    if (Text* t = m_textName.get()) t->set_text(m_purchaseData.Name);
    for (const ItemData& prize : m_purchaseData.CurrencyPrizes) {
        // There is no break, so several rows may show the same prize, while a prize without a
        // matching row is simply not displayed. A prefix "x" with quantity 500 reads "x500".
        for (const Mapping& row : m_mappings) {
            // The authored item is the template's copy: match by ID.
            if (!row.Item || !prize.Item || row.Item->ID() != prize.Item->ID() || !row.Display) continue;
            engine::Sprite* sprite = nullptr;
            if (const std::string& name = prize.Item->Sprite; !name.empty()) {
                sprite = engine::Sprite::Load(name);
                // Create is the fallback when no sprite loads under that name; an empty name
                // passes null on to the display.
                if (!sprite) sprite = engine::Sprite::Create(name);
            }
            row.Display->Initialize(sprite, row.QuantityPrefix + std::to_string(prize.Quantity));
        }
    }
}

void UI_CurrencyPurchaseDisplay::Purchase() {
    Ref<UI_CurrencyPurchaseDisplay> self(this);
    // Price and currency travel together as one ItemData cost. Nothing is granted here: the grant
    // waits for the success callback.
    PurchasingManager::TryPurchase(ItemData(m_purchaseData.PurchaseCurrency, m_purchaseData.Price),
                                   PurchasingManager::MOVEMENT_REASON_NAME::menu_currency_iap,
                                   [self] {
                                       if (UI_CurrencyPurchaseDisplay* d = self.get()) d->OnPurchaseSuccess();
                                   },
                                   nullptr);
}

void UI_CurrencyPurchaseDisplay::OnPurchaseSuccess() {
    Json prizes = Json::object();
    // Prizes are keyed by item ID, so a later prize with the same ID replaces the earlier quantity
    // in the event.
    for (const ItemData& p : m_purchaseData.CurrencyPrizes)
        if (p.Item) prizes[p.Item->ID()] = p.Quantity;
    Json body = {{"ID", m_purchaseData.ID},
                 {"StoreID", m_purchaseData.StoreID},
                 {"Name", m_purchaseData.Name},
                 {"Price", m_purchaseData.Price},
                 {"PurchaseCurrency", static_cast<int>(m_purchaseData.PurchaseCurrency)},
                 {"CurrencyPrizes", prizes}};
    PlayFab::PFManager::SendPlayStreamEvent(body, "currency_purchase_success");
    m_purchaseData.GrantPurchase();
}
