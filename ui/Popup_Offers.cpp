/*
 * Runs the offers a player meets during a run, paid with gems or by watching a video.
 * Popup_CharacterOffer holds the common flow: Open prepares the offer through Setup, shows the
 * price and greets, then AcceptGems or AcceptVideo starts the payment. Both success callbacks meet
 * in OnItemReceived, which calls Grant and closes the popup. Popup_Medic and Popup_Salesman supply
 * the price, payment reason, greeting, Setup and Grant, where Setup stores what Grant later hands
 * over. OpenMenuScreen is the way in, opening the popup that its m_screen selects.
 */
#include "ui/Popup_Offers.h"

#include <cmath>
#include <string>

#include "ads_analytics/AdManager.h"
#include "economy/Attributes.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PurchasingManager.h"
#include "economy/RewardManager.h"
#include "engine/Time.h"
#include "foundation/MetaData.h"
#include "hero/PlayerIngame.h"
#include "hero/SkillManager.h"
#include "hero/Skill_AttackBoost.h"
#include "hero/Skill_HealthBoost.h"
#include "hero/UserInput.h"
#include "menus/UI_ItemDisplay.h"
#include "ui/Joystick.h"
#include "ui/PopupManager.h"
#include "ui/Popup_WeaponMod.h"
#include "ui/UIAnimations.h"
#include "ui/UI_Ingame.h"
#include "ui/UI_ItemDisplayIngameManager.h"
#include "ui/UI_SkillDisplay.h"

using namespace engine;
using Reason = PurchasingManager::MOVEMENT_REASON_NAME;

ENGINE_REGISTER(OpenMenuScreen);
ENGINE_REGISTER(Popup_CharacterOffer);
ENGINE_REGISTER(Popup_Medic);
ENGINE_REGISTER(Popup_Salesman);

namespace {
// A whole number with thousands separators: 12345.6 -> "12,346".
std::string Grouped(float value) {
    const long long n = std::llround(static_cast<double>(value));
    // The sign is taken off before grouping and put back at the end. Left in, it would count as a
    // digit and turn -123456 into "-,123,456".
    std::string digits = std::to_string(n < 0 ? -n : n);
    // Works from right to left, so an inserted comma does not shift the positions still to come:
    // "1234567" becomes "1234,567" at 4, then "1,234,567" at 1. Stopping above 0 keeps "123" free
    // of a leading comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return n < 0 ? "-" + digits : digits;
}

void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->set_text(value);
}

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

// Closes whichever popup is on top of the in-run stack, which need not be the caller.
void CloseTop() {
    if (UI_Ingame* ui = UI_Ingame::Instance())
        if (::PopupManager* m = ui->PopupManager()) m->CloseTopPopup();
}

// Does nothing when the in-run UI, its popup manager or the popup itself is missing.
void OpenOnStack(Popup* popup) {
    UI_Ingame* ui = UI_Ingame::Instance();
    ::PopupManager* m = ui ? ui->PopupManager() : nullptr;
    if (m && popup) m->OpenPopup(popup, false, false);
}
}  // namespace

void GiveRunInputBack() {
    UserInput::SetInputEnabled(true);
    if (UI_Ingame* ui = UI_Ingame::Instance())
        if (Joystick* j = ui->Joystick()) {
            // The release comes before the joystick is shown, so that it does not reappear still
            // holding a press from before the popup.
            j->OnUp();
            j->SetVisible(true);
        }
}

// ---- OpenMenuScreen ----

void OpenMenuScreen::Reflect(TypeBuilder<OpenMenuScreen>& t) {
    t.field("m_screen", &OpenMenuScreen::m_screen).op("Activate", &OpenMenuScreen::Activate);
}

// Medic and salesman go onto the popup stack from here, while the weapon mod popup is opened by
// UI_Ingame's own method. Outside a run there is no UI_Ingame and the call has no effect.
void OpenMenuScreen::Activate() {
    UI_Ingame* ui = UI_Ingame::Instance();
    if (!ui) return;
    switch (m_screen) {
        case Screen::Medic: OpenOnStack(ui->Popup_Medic()); break;
        case Screen::Salesman: OpenOnStack(ui->Popup_Salesman()); break;
        case Screen::WeaponMod: ui->OpenWeaponModPopup(); break;
    }
}

// ---- Popup_CharacterOffer ----

void Popup_CharacterOffer::Reflect(TypeBuilder<Popup_CharacterOffer>& t) {
    t.field("m_textGemPrice", &Popup_CharacterOffer::m_textGemPrice)
        .op("AcceptGems", &Popup_CharacterOffer::AcceptGems)
        .op("AcceptVideo", &Popup_CharacterOffer::AcceptVideo)
        .op("Decline", &Popup_CharacterOffer::Decline);
}

void Popup_CharacterOffer::Open() {
    Popup::Open();
    // Cleared on each opening; a flag left from an earlier visit would make OnItemReceived turn
    // the new purchase away.
    m_received = false;
    Setup();
    SetText(m_textGemPrice, std::to_string(GemPrice()));
    StartRoutine(Greeting());
}

Routine Popup_CharacterOffer::Greeting() {
    Ref<Popup_CharacterOffer> self(this);
    uianim::PlayGenericSFX(&GenericSFX::ShortJingle, true);
    co_await WaitForSeconds(kGreetingPause);
    // The popup may have been destroyed during the pause, and Greet is a call on the object
    // itself.
    if (!self) co_return;
    self->Greet();
}

void Popup_CharacterOffer::AcceptGems() {
    // The payment kind is reported before the purchase starts, because Grant may depend on it: the
    // salesman passes the event type chosen here on to the inventory.
    OnPaymentChosen(false);
    Ref<Popup_CharacterOffer> self(this);
    PurchasingManager::TryPurchase(
        ItemData(PurchaseData::CURRENCY::Gem, GemPrice()), PaymentReason(),
        [self] {
            if (Popup_CharacterOffer* p = self.get()) p->OnItemReceived();
        },
        nullptr);
}

void Popup_CharacterOffer::AcceptVideo() {
    OnPaymentChosen(true);
    // The video can outlast the popup. The callback captures a reference and does nothing if the
    // popup no longer exists.
    Ref<Popup_CharacterOffer> self(this);
    AdManager::ShowRewardedAd(
        [self] {
            if (Popup_CharacterOffer* p = self.get()) p->OnItemReceived();
        },
        AdPlacement(), nullptr, true);
}

// Common end of both payment paths. The flag lets one opening grant once, even if a gem purchase
// and a video both report success.
void Popup_CharacterOffer::OnItemReceived() {
    if (m_received || !IsOpen()) return;
    // Set ahead of Grant, so a further success arriving while the item is being handed over is
    // already turned away.
    m_received = true;
    Grant();
    // Refused while the first close animates.
    CloseTop();
}

void Popup_CharacterOffer::Decline() { CloseTop(); }

void Popup_CharacterOffer::Close() {
    GiveRunInputBack();
    // Time goes to normal speed whatever scale was in force before; the earlier value is not kept.
    Time::SetTimeScale(1.f);
    Popup::Close();
}

// ---- Popup_Medic ----

void Popup_Medic::Reflect(TypeBuilder<Popup_Medic>& t) {
    t.field("m_textHealthGain", &Popup_Medic::m_textHealthGain)
        .field("m_textDamageGain", &Popup_Medic::m_textDamageGain)
        .field("m_contentHealth", &Popup_Medic::m_contentHealth)
        .field("m_contentDamage", &Popup_Medic::m_contentDamage)
        .field("m_skillDisplay", &Popup_Medic::m_skillDisplay)
        .field("m_skillHealthTemplate", &Popup_Medic::m_skillHealthTemplate)
        .field("m_skillDamageTemplate", &Popup_Medic::m_skillDamageTemplate);
}

int Popup_Medic::GemPrice() const { return MetaData::FairyItemGemPrice(); }

PurchasingManager::MOVEMENT_REASON_NAME Popup_Medic::PaymentReason() const { return Reason::ingame_fairy; }

void Popup_Medic::Greet() { uianim::PlayGenericSFX(&GenericSFX::VocalFemaleGreetings, true); }

// Chooses between a heal and a damage boost from the hero's present health, and keeps the choice
// in m_skill so that Grant gives the skill that was displayed.
void Popup_Medic::Setup() {
    // Both blocks are hidden first, since an earlier opening may have left the other one visible.
    Show(m_contentHealth, false);
    Show(m_contentDamage, false);
    const PlayerIngame* hero = PlayerIngame::Instance();
    // Healing is offered strictly below the threshold; at the threshold, or without a hero, the
    // damage boost is offered.
    if (hero && hero->Health < kLowHealthShare * Attributes::MaxHP) {
        Show(m_contentHealth, true);
        m_skill = m_skillHealthTemplate;
        // HealPercent is a percentage of the hero's maximum health: with a maximum of 2500 and a
        // value of 50 the gain would be 1250, shown as "+1,250".
        m_gainValue = hero->MaxHealth * Skill_HealthBoost::HealPercent / 100.f;
        SetText(m_textHealthGain, "+" + Grouped(m_gainValue));
    } else {
        Show(m_contentDamage, true);
        m_skill = m_skillDamageTemplate;
        // The cast yields null when the template is unassigned or is another kind of skill, and
        // the text then reads "+0%".
        const auto* attack = dynamic_cast<const Skill_AttackBoost*>(m_skillDamageTemplate.get());
        SetText(m_textDamageGain, "+" + Grouped(attack ? attack->DamageAddition : 0.f) + "%");
    }
    if (::UI_SkillDisplay* display = m_skillDisplay.get()) display->Initialize(m_skill.get(), false);
}

// The skill goes to the manager first, and then the in-run UI is told of it, as after a pick in
// the level-up popup.
void Popup_Medic::Grant() {
    Skill* skill = m_skill.get();
    if (SkillManager* skills = SkillManager::Instance()) skills->AddSkill(skill);
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnSkillSelected(skill);
}

// ---- Popup_Salesman ----

void Popup_Salesman::Reflect(TypeBuilder<Popup_Salesman>& t) {
    t.field("m_textItemName", &Popup_Salesman::m_textItemName).field("m_itemDisplay", &Popup_Salesman::m_itemDisplay);
}

int Popup_Salesman::GemPrice() const { return MetaData::SalesmanItemGemPrice(); }

PurchasingManager::MOVEMENT_REASON_NAME Popup_Salesman::PaymentReason() const { return Reason::ingame_salesman; }

void Popup_Salesman::Greet() { uianim::PlayGenericSFX(&GenericSFX::VocalMaleHiThere, false); }

// Remembers how the item is being paid for, so Grant can record it as received from an ad or for
// hard currency.
void Popup_Salesman::OnPaymentChosen(bool rewardedAd) {
    m_eventType = rewardedAd ? PlayerInventory::EVENT::receive_from_ad : PlayerInventory::EVENT::receive_from_hardcurrency;
}

void Popup_Salesman::Setup() {
    // One random piece of gear is asked for, but the result may be empty. The offer then holds a
    // default ItemData and shows an empty name.
    const std::vector<ItemData> gear = Items::GetRandomGear(1);
    m_itemData = gear.empty() ? ItemData() : gear.front();
    // Replaces whatever quantity the draw came with, so the tile and Grant both use the offer's
    // fixed amount.
    m_itemData.Quantity = kOfferQuantity;
    if (::UI_ItemDisplay* tile = m_itemDisplay.get()) {
        tile->Initialize(m_itemData, ::UI_ItemDisplay::QuantityInfo::FromData, true, false, false, true);
        tile->SetTapFunction(::UI_ItemDisplay::TapFunction::OpenItemCard_DisplayOnly);
    }
    SetText(m_textItemName, m_itemData.Item ? m_itemData.Item->Name() : std::string());
}

void Popup_Salesman::Grant() {
    // An offer without a valid item leaves both the loot list and the inventory untouched.
    if (!m_itemData.Valid()) return;
    // Into the inventory now; listed in the run's loot, marked so the run's end does not grant it again.
    Loot::AddGrantedItem(m_itemData);
    PlayerInventory::AddItems(m_itemData, m_eventType, Reason::ingame_salesman, true);
    const PlayerIngame* hero = PlayerIngame::Instance();
    // The find is reported at the hero's position, or at the origin when there is no hero.
    UI_ItemDisplayIngameManager::OnItemFound(m_itemData, hero ? hero->transform()->position() : Vector3(0.f));
    if (RewardManager* rewards = RewardManager::Instance()) rewards->ForceDeliverRewards();
}
