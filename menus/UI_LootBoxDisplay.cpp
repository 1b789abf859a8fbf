/*
 * Keeps a store tile in step with the player's inventory and carries a purchase through to its
 * loot. Start loads the row for ID and fills the widgets; from then on FreeLootBoxCheck switches
 * between price and owned-box badge, at the start, on inventory updates and after a purchase.
 * Purchase chooses how the box is paid for, and its three ways meet in OnPurchaseSuccess, which
 * grants the loot, hands the same box to the overlay and reports it to analytics.
 */
#include "menus/UI_LootBoxDisplay.h"

#include "ads_analytics/AdManager.h"
#include "ads_analytics/AnalyticsMain.h"
#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/PurchasingManager.h"
#include "engine/Log.h"
#include "framework/backend/PFManager.h"
#include "ui/UI_Generic.h"

using namespace engine;

namespace {
using Reason = PurchasingManager::MOVEMENT_REASON_NAME;
}

void UI_FreeLootBoxDisplay::Reflect(TypeBuilder<UI_FreeLootBoxDisplay>& t) {
    t.field("m_textQuantity", &UI_FreeLootBoxDisplay::m_textQuantity);
}
ENGINE_REGISTER(UI_FreeLootBoxDisplay);

void UI_FreeLootBoxDisplay::Initialize(int quantity) {
    if (Text* t = m_textQuantity.get()) t->set_text("x" + std::to_string(quantity));
}

void UI_LootBoxDisplay::Reflect(TypeBuilder<UI_LootBoxDisplay>& t) {
    t.field("ID", &UI_LootBoxDisplay::ID)
        .field("m_textName", &UI_LootBoxDisplay::m_textName)
        .field("m_textDescription", &UI_LootBoxDisplay::m_textDescription)
        .field("m_buttonPurchase", &UI_LootBoxDisplay::m_buttonPurchase)
        .field("m_priceDisplay", &UI_LootBoxDisplay::m_priceDisplay)
        .op("ShowInfo", &UI_LootBoxDisplay::ShowInfo)
        .op("Purchase", &UI_LootBoxDisplay::Purchase);
}
ENGINE_REGISTER(UI_LootBoxDisplay);

// ID must be set before this runs, since the row and thus the price, currency and owned count are
// looked up from it. The badge is searched for before FreeLootBoxCheck, which would otherwise have
// no badge to show.
void UI_LootBoxDisplay::Start() {
    m_lootBoxData = LootBoxData(ID);
    if (Text* t = m_textName.get()) t->set_text(m_lootBoxData.Name);
    if (Text* t = m_textDescription.get()) t->set_text(m_lootBoxData.ShortDescription);
    const std::string price = std::to_string(m_lootBoxData.Price);
    if (Button_Purchase* b = m_buttonPurchase.get()) {
        b->Initialize(m_lootBoxData.PurchaseCurrency, price);
        Ref<UI_LootBoxDisplay> self(this);
        b->SetOnPressCallback([self] {
            if (UI_LootBoxDisplay* d = self.get()) d->Purchase();
        });
    }
    if (UI_PriceDisplay* p = m_priceDisplay.get()) p->Initialize(m_lootBoxData.PurchaseCurrency, price);
    m_buttonFreeLootBox = GetComponentInChildren<UI_FreeLootBoxDisplay>(true);
    m_started = true;
    FreeLootBoxCheck();
}

// An update that arrives before Start is ignored through m_started, because m_lootBoxData is still
// default-built then and its ItemID names no row. The token is kept so that OnDisable can end this
// same subscription.
void UI_LootBoxDisplay::OnEnable() {
    Ref<UI_LootBoxDisplay> self(this);
    m_inventoryToken = PlayerInventory::InventoryUpdated.Subscribe([self] {
        if (UI_LootBoxDisplay* d = self.get(); d && d->m_started) d->FreeLootBoxCheck();
    });
}

void UI_LootBoxDisplay::OnDisable() { PlayerInventory::InventoryUpdated.Unsubscribe(m_inventoryToken); }

int UI_LootBoxDisplay::OwnedBoxes() const {
    return PlayerInventory::GetItemCount(Items::GetItemWithID(m_lootBoxData.ItemID, true));
}

// Price and badge exclude each other. With 2 owned boxes the button and price are hidden and the
// badge reads "x2"; with 0 the badge is hidden and the price returns.
void UI_LootBoxDisplay::FreeLootBoxCheck() {
    const int owned = OwnedBoxes();
    const bool free = owned > 0;
    if (Button_Purchase* b = m_buttonPurchase.get()) b->gameObject()->SetActive(!free);
    if (UI_PriceDisplay* p = m_priceDisplay.get()) p->gameObject()->SetActive(!free);
    if (UI_FreeLootBoxDisplay* badge = m_buttonFreeLootBox.get()) {
        badge->gameObject()->SetActive(free);
        if (free) badge->Initialize(owned);
    }
}

void UI_LootBoxDisplay::ShowInfo() {
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->ShowLootBoxDetails(m_lootBoxData);
}

// An owned box comes first, even on a tile whose currency is RewardedVideo, so no ad is shown
// while one is left. The owned box is paid as a quantity of 1 of its own item. Clearing m_open
// lets the next success through.
void UI_LootBoxDisplay::Purchase() {
    m_open = false;
    Ref<UI_LootBoxDisplay> self(this);
    auto success = [self] {
        if (UI_LootBoxDisplay* d = self.get()) d->OnPurchaseSuccess();
    };
    auto fail = [self] {
        if (UI_LootBoxDisplay* d = self.get()) d->OnPurchaseFail();
    };
    if (OwnedBoxes() > 0) {
        PurchasingManager::TryPurchase(ItemData(Items::GetItemWithID(m_lootBoxData.ItemID, true), 1), Reason::menu_lootbox,
                                       success, nullptr);
    } else if (m_lootBoxData.PurchaseCurrency == PurchaseData::CURRENCY::RewardedVideo) {
        AdManager::ShowRewardedAd(success, AdManager::Placement::free_chest, fail, true);
    } else {
        PurchasingManager::TryPurchase(ItemData(m_lootBoxData.PurchaseCurrency, m_lootBoxData.Price), Reason::menu_lootbox,
                                       success, fail);
    }
}

// Acts once per Purchase: m_open turns away a repeated success call, which would otherwise grant a
// second box.
void UI_LootBoxDisplay::OnPurchaseSuccess() {
    if (m_open) return;
    m_open = true;
    Analytics::Main::SetHasOpenedALootBox(true);
    // A separate box built from ID, so the grant is made on it and not on the tile's
    // m_lootBoxData. Overlay and analytics get this same object, which keeps the prize shown and
    // reported equal to the one granted.
    LootBoxData box(ID);
    // Granted now, when paid: the opening only shows it, so leaving during it loses nothing.
    box.GrantLoot();
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OnLootBoxReceived(box);
    FreeLootBoxCheck();

    Json gear = Json::array();
    // Each gear line becomes one string, so 2 copies of an item with ID "sword" are sent as
    // "sword: 2". A line without an item keeps its count after an empty ID.
    for (const auto& line : box.Prize.Gear)
        gear.push_back((line.GearItem ? line.GearItem->ID() : std::string()) + ": " + std::to_string(line.Count));
    Json prize = {{"Coins", box.Prize.Coins},
                  {"CoinPrizeTier", static_cast<int>(box.Prize.CoinPrizeTier)},
                  {"Energy", box.Prize.Energy},
                  {"EnergyPrizeTier", static_cast<int>(box.Prize.EnergyPrizeTier)},
                  {"Keys", box.Prize.Keys},
                  {"KeysPrizeTier", static_cast<int>(box.Prize.KeysPrizeTier)},
                  {"Gear", gear}};
    // Tiers and currency are sent as the enums' integer values, so reordering those enums changes
    // what the event's numbers mean.
    Json body = {{"ID", box.ID},
                 {"Name", box.Name},
                 {"Price", box.Price},
                 {"PurchaseCurrency", static_cast<int>(box.PurchaseCurrency)},
                 {"Prize", prize}};
    PlayFab::PFManager::SendPlayStreamEvent(body, "lootbox_purchase_success");
}
