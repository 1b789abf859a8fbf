/*
 * Shows an income amount and tracks in a public flag whether the popup is open. Initialize
 * supplies the number, and Claim closes through the overlay's manager.
 */
#include "menus/Popup_OfflineIncome.h"

#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

using namespace engine;

void Popup_OfflineIncome::Reflect(TypeBuilder<Popup_OfflineIncome>& t) {
    t.field("m_textIncome", &Popup_OfflineIncome::m_textIncome).op("Claim", &Popup_OfflineIncome::Claim);
}
ENGINE_REGISTER(Popup_OfflineIncome);

void Popup_OfflineIncome::Open() {
    Popup::Open();
    // Set after the base open and cleared after the base close, so it changes only once the base
    // work is done.
    Opened = true;
}

void Popup_OfflineIncome::Close() {
    Popup::Close();
    Opened = false;
}

void Popup_OfflineIncome::Initialize(int income) {
    m_income = income;
    if (Text* t = m_textIncome.get()) t->set_text(std::to_string(income));
}

void Popup_OfflineIncome::Claim() {
    if (UI_Generic* overlay = UI_Generic::Instance())
        if (::PopupManager* m = overlay->PopupManager()) m->CloseTopPopup();
}
