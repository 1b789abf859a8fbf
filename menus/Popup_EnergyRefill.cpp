/*
 * Sells energy in two ways, for gems or for watching an ad, and closes the menu's top popup once
 * the energy is granted. Start fills in the amount and the price. Each purchase method hands a
 * success callback to the purchasing or ad manager, and that callback leads to the method that
 * adds the energy to the inventory. The amount on the label is the same field the gem purchase
 * grants from.
 */
#include "menus/Popup_EnergyRefill.h"

#include "ads_analytics/AdManager.h"
#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/PurchasingManager.h"
#include "foundation/Initializer.h"
#include "foundation/MetaData.h"
#include "framework/backend/PFPlayerInventory.h"
#include "menus/UI_MainMenu.h"
#include "ui/PopupManager.h"

using namespace engine;

namespace {
using Economy = Analytics::QAN::Manager::EconomyEvents;
}

void Popup_EnergyRefill::Reflect(TypeBuilder<Popup_EnergyRefill>& t) {
    t.field("m_textEnergyCountWithGems", &Popup_EnergyRefill::m_textEnergyCountWithGems)
        .field("m_textGemPrice", &Popup_EnergyRefill::m_textGemPrice)
        .op("PurchaseWithGems", &Popup_EnergyRefill::PurchaseWithGems)
        .op("PurchaseWithAd", &Popup_EnergyRefill::PurchaseWithAd);
}
ENGINE_REGISTER(Popup_EnergyRefill);

void Popup_EnergyRefill::Start() {
    if (Initializer::ValidInitialization) {
        const auto& recharge = PlayFab::PFPlayerInventory::RechargeTimes;
        // The backend's maximum replaces the default of 5 if the entry exists; a maximum of 20
        // shows as "x20" and grants 20.
        if (auto it = recharge.find("EN"); it != recharge.end()) m_energyCountWithGems = it->second.RechargeMax;
        if (Text* t = m_textEnergyCountWithGems.get()) t->set_text("x" + std::to_string(m_energyCountWithGems));
    }
    // Set even without a valid initialization, unlike the amount label, which then keeps its text.
    if (Text* t = m_textGemPrice.get()) t->set_text(std::to_string(MetaData::EnergyRefillGemPrice()));
}

void Popup_EnergyRefill::CloseTop() {
    UI_MainMenu* menu = UI_MainMenu::Instance();
    if (PopupManager* m = menu ? menu->PopupManager.get() : nullptr) m->CloseTopPopup();
}

void Popup_EnergyRefill::PurchaseWithGems() {
    // The callback may run later, so it holds a Ref and checks it instead of using a raw this
    // pointer.
    Ref<Popup_EnergyRefill> self(this);
    // The price is read again at the press, from the same source as the label.
    PurchasingManager::TryPurchase(ItemData(PurchaseData::CURRENCY::Gem, MetaData::EnergyRefillGemPrice()),
                                   Economy::MOVEMENT_REASON_NAME::menu_energy,
                                   [self] {
                                       if (Popup_EnergyRefill* p = self.get()) p->OnPurchaseSuccess();
                                   },
                                   nullptr);
}

// The energy is added before the popup closes.
void Popup_EnergyRefill::OnPurchaseSuccess() {
    PlayerInventory::AddItems(ItemData(PurchaseData::CURRENCY::Energy, m_energyCountWithGems),
                              Economy::EVENT::receive_from_hardcurrency, Economy::MOVEMENT_REASON_NAME::menu_energy, true);
    CloseTop();
}

void Popup_EnergyRefill::PurchaseWithAd() {
    Ref<Popup_EnergyRefill> self(this);
    AdManager::ShowRewardedAd(
        [self] {
            if (Popup_EnergyRefill* p = self.get()) p->OnAdSuccess();
        },
        AdManager::Placement::energy, nullptr, true);
}

void Popup_EnergyRefill::OnAdSuccess() {
    // An ad grants a fixed 1 energy, whatever the gem offer's amount is.
    PlayerInventory::AddItems(ItemData(PurchaseData::CURRENCY::Energy, 1), Economy::EVENT::receive_from_ad,
                              Economy::MOVEMENT_REASON_NAME::menu_energy, true);
    CloseTop();
}
