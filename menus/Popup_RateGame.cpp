/*
 * Handles two one-tap popups: one records that the rating request has been answered, the other
 * forwards consent to notifications. Both close through the shared overlay helper.
 */
#include "menus/Popup_RateGame.h"

#include "foundation/SaveGeneric.h"
#include "framework/Notifications.h"
#include "menus/Popup_Notices.h"

void Popup_RateGame::Reflect(engine::TypeBuilder<Popup_RateGame>& t) { t.op("OnAnyPress", &Popup_RateGame::OnAnyPress); }
ENGINE_REGISTER(Popup_RateGame);

// A missing key reads as false, so a new player counts as not yet asked. Static, so it can be
// checked without a popup object.
bool Popup_RateGame::RateShownBefore() { return Save::Generic::Get<bool>(ShownBeforeKey, false); }

void Popup_RateGame::OnAnyPress() {
    Save::Generic::Set(ShownBeforeKey, true);
    CloseOverlayTopPopup();
}

void Popup_NotificationConsent::Reflect(engine::TypeBuilder<Popup_NotificationConsent>& t) {
    t.op("ConsentAccept", &Popup_NotificationConsent::ConsentAccept)
        .op("ConsentDeny", &Popup_NotificationConsent::ConsentDeny);
}
ENGINE_REGISTER(Popup_NotificationConsent);

void Popup_NotificationConsent::ConsentAccept() {
    Notifications::PromptConsent(true);
    CloseOverlayTopPopup();
}

// Refusing stores nothing and does not call PromptConsent.
void Popup_NotificationConsent::ConsentDeny() { CloseOverlayTopPopup(); }
