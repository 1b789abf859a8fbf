/*
 * Prices a list of missing items in gems and shows one tile per item. Initialize takes the list
 * and a callback, works out the price and rebuilds the tiles. OnSuccess closes the overlay's top
 * popup and, half a second later, runs the stored callback from a routine on the overlay.
 */
#include "menus/Popup_FulfillPurchase.h"

#include "economy/Item.h"
#include "economy/Items.h"
#include "foundation/MetaData.h"
#include "menus/UI_ItemDisplay.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

using namespace engine;

void Popup_FulfillPurchase::Reflect(TypeBuilder<Popup_FulfillPurchase>& t) {
    t.field("m_textGemPrice", &Popup_FulfillPurchase::m_textGemPrice)
        .field("m_displayTemplate", &Popup_FulfillPurchase::m_displayTemplate)
        .field("m_displayParent", &Popup_FulfillPurchase::m_displayParent)
        .op("Purchase", &Popup_FulfillPurchase::Purchase)
        .op("OnSuccess", &Popup_FulfillPurchase::OnSuccess);
}
ENGINE_REGISTER(Popup_FulfillPurchase);

void Popup_FulfillPurchase::Initialize(const std::vector<ItemData>& missingItemData, std::function<void()> onSuccess) {
    m_missingItemData = missingItemData;
    m_successCallback = std::move(onSuccess);
    std::vector<MetaData::GemValueEntry> entries;
    const GenericItems* generic = Items::Generic();
    for (const ItemData& d : missingItemData) {
        const Item* item = d.Item.get();
        // Coin is matched by identity with the generic coin item, gear by its component, and the
        // rest, a null item included, is Other. So 500 coins and 2 copies of a gear item become
        // {Coin, 500} and {Gear, 2}.
        const auto kind = item && generic && item == generic->Coin.get() ? MetaData::GemValueKind::Coin
                          : item && item->GetComponent<ItemGear>()      ? MetaData::GemValueKind::Gear
                                                                        : MetaData::GemValueKind::Other;
        entries.push_back({kind, d.Quantity});
    }
    m_gemPrice = MetaData::GetGemValueForItems(entries);
    if (Text* t = m_textGemPrice.get()) t->set_text(std::to_string(m_gemPrice));
    // Tiles from an earlier call go first, so repeated calls don't pile them up.
    for (const Ref<UI_ItemDisplay>& d : m_displays)
        if (d) engine::World::Destroy(d->gameObject());
    m_displays.clear();
    // The price is already set here, so a missing template or parent costs just the tiles.
    if (!m_displayTemplate || !m_displayParent) return;
    for (const ItemData& d : missingItemData) {
        GameObject* g = engine::World::Instantiate(m_displayTemplate.get(), m_displayParent.get());
        g->transform()->set_localScale(Vector3(1.f));
        if (auto* tile = g->GetComponent<UI_ItemDisplay>()) {
            tile->Initialize(d, UI_ItemDisplay::QuantityInfo::FromData, true, false, false, false);
            m_displays.emplace_back(tile);
        }
    }
}

void Popup_FulfillPurchase::OnSuccess() {
    UI_Generic* overlay = UI_Generic::Instance();
    if (!overlay) return;
    if (::PopupManager* m = overlay->PopupManager()) m->CloseTopPopup();
    // On the overlay's root: this popup's canvas goes off once the stack is empty.
    overlay->StartRoutine(RunSuccessLater(m_successCallback));
}

// The callback is taken by value so that the routine owns a copy across the wait, and being static
// it needs no popup to finish.
Routine Popup_FulfillPurchase::RunSuccessLater(std::function<void()> action) {
    co_await WaitForSeconds(0.5f);
    if (action) action();
}
