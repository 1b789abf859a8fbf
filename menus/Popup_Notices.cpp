/*
 * Holds two small notices and the shared helper that closes the top popup of the overlay. The
 * connection notice polls the connection in Update, so Retry only asks for a new attempt and
 * leaves closing to the next successful poll.
 */
#include "menus/Popup_Notices.h"

#include "engine/Time.h"
#include "foundation/TimeManager.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

void CloseOverlayTopPopup() {
    if (UI_Generic* overlay = UI_Generic::Instance())
        if (PopupManager* manager = overlay->PopupManager()) manager->CloseTopPopup();
}

void Popup_ConnectionIssue::Reflect(engine::TypeBuilder<Popup_ConnectionIssue>& t) {
    t.op("Retry", &Popup_ConnectionIssue::Retry);
}

void Popup_ConnectionIssue::Update() {
    if (!TimeManager::InternetConnection()) return;
    engine::GameObject* content = Content();
    PopupManager* manager = Manager();
    // Closes only while the content is showing and the manager is not in the middle of another
    // popup action.
    if (content && content->activeSelf() && manager && !manager->PopupActing()) CloseOverlayTopPopup();
}

void Popup_ConnectionIssue::Close() {
    Popup::Close();
    // Sets the scale to exactly 1, whatever value was in force before the popup opened.
    engine::Time::SetTimeScale(1.f);
}

void Popup_ConnectionIssue::Retry() { TimeManager::RetryConnection(); }

void Popup_AdFailed::Reflect(engine::TypeBuilder<Popup_AdFailed>& t) { t.op("Confirm", &Popup_AdFailed::Confirm); }

void Popup_AdFailed::Confirm() { CloseOverlayTopPopup(); }

ENGINE_REGISTER(Popup_ConnectionIssue);
ENGINE_REGISTER(Popup_AdFailed);
