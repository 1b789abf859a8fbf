/*
 * Runs the revive offer as a countdown that ends the run unless the player acts first. Opening
 * starts the countdown routine and clears the back button's allowed flag. Each choice stops the
 * countdown; a completed purchase or ad leads to DoContinue, which revives, closes the top popup
 * and sets the flag again. The tap catcher at the end stands apart and works only on the time
 * scale and its own content.
 */
#include "ui/Popup_Continue.h"

#include <cmath>
#include <string>

#include "ads_analytics/AdManager.h"
#include "economy/ItemData.h"
#include "economy/PurchasingManager.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/MetaData.h"
#include "ui/AndroidBackButton.h"
#include "ui/UI_Ingame.h"

using namespace engine;
using Reason = PurchasingManager::MOVEMENT_REASON_NAME;

void Popup_Continue::Reflect(TypeBuilder<Popup_Continue>& t) {
    t.field("m_textTimer", &Popup_Continue::m_textTimer)
        .field("m_imageTimer", &Popup_Continue::m_imageTimer)
        .field("m_textRevivePrice", &Popup_Continue::m_textRevivePrice)
        .op("ContinueViaGems", &Popup_Continue::ContinueViaGems)
        .op("ContinueViaAd", &Popup_Continue::ContinueViaAd)
        .op("Decline", &Popup_Continue::Decline);
}
ENGINE_REGISTER(Popup_Continue);

void Popup_Continue::Open() {
    Popup::Open();
    if (Text* t = m_textRevivePrice.get()) t->set_text(std::to_string(MetaData::ReviveGemPrice()));
    StopCountdown();
    m_sequence = StartRoutine(Countdown());
    AndroidBackButton::m_backButtonAllowed = false;
}

// Without a manager this is false, so the choices are not held back.
bool Popup_Continue::StackActing() const {
    const ::PopupManager* m = Manager();
    return m && m->PopupActing();
}

void Popup_Continue::StopCountdown() {
    StopRoutine(m_sequence);
    m_sequence = {};
}

Routine Popup_Continue::Countdown() {
    Ref<Popup_Continue> self(this);
    float remaining = kCountdown;
    while (remaining >= 0.f) {
        // Seconds are rounded up while the image fills exactly: with 4.2 left the text reads 5 and
        // the fill is 0.84.
        if (Text* t = m_textTimer.get()) t->set_text(std::to_string(static_cast<int>(std::ceil(remaining))));
        if (Image* i = m_imageTimer.get()) i->set_fillAmount(remaining / kCountdown);
        // Counts scaled time, so the offer waits while the game's time stands still.
        remaining -= Time::deltaTime();
        co_await NextFrame{};
        if (!self) co_return;
    }
    // A decline refused while the stack animates would leave the run hanging: retry each frame.
    while (StackActing()) {
        co_await NextFrame{};
        if (!self) co_return;
    }
    // The handle is cleared first because Decline stops the countdown, and would otherwise stop
    // the very routine that is calling it.
    m_sequence = {};
    Decline();
}

void Popup_Continue::Decline() {
    if (StackActing()) return;
    StopCountdown();
    GenericGameEvents::OnGameOver();
}

void Popup_Continue::ContinueViaGems() {
    if (StackActing()) return;
    // Stopped before the request goes out, so the countdown cannot end the run while the purchase
    // is pending.
    StopCountdown();
    Ref<Popup_Continue> self(this);
    PurchasingManager::TryPurchase(
        ItemData(PurchaseData::CURRENCY::Gem, MetaData::ReviveGemPrice()), Reason::ingame_revive,
        [self] {
            if (Popup_Continue* p = self.get()) p->DoContinue();
        },
        nullptr);
}

void Popup_Continue::ContinueViaAd() {
    if (StackActing()) return;
    StopCountdown();
    Ref<Popup_Continue> self(this);
    AdManager::ShowRewardedAd(
        [self] {
            if (Popup_Continue* p = self.get()) p->OnAdCompleted();
        },
        AdManager::Placement::respawn, nullptr, true);
}

void Popup_Continue::DoContinue() {
    StopCountdown();
    if (GameManager* gm = GameManager::Instance()) gm->OnRevive();
    if (UI_Ingame* ui = UI_Ingame::Instance())
        if (::PopupManager* m = ui->PopupManager()) m->CloseTopPopup();
    AndroidBackButton::m_backButtonAllowed = true;
}

void UI_TapToContinue::Reflect(TypeBuilder<UI_TapToContinue>& t) {
    t.field("m_content", &UI_TapToContinue::m_content).op("OnPress", &UI_TapToContinue::OnPress);
}
ENGINE_REGISTER(UI_TapToContinue);

void UI_TapToContinue::Activate() {
    Time::SetTimeScale(0.f);
    if (GameObject* c = m_content.get()) c->SetActive(true);
}

void UI_TapToContinue::OnPress() {
    // Time goes back to full speed, not to the scale in force before Activate.
    Time::SetTimeScale(1.f);
    if (GameObject* c = m_content.get()) c->SetActive(false);
}

bool UI_TapToContinue::Shown() const { return m_content && m_content->activeSelf(); }
