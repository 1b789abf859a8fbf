/*
 * Copies the name and long description of the given loot box into the popup's texts; a text that
 * is not assigned is skipped.
 */
#include "menus/Popup_OfferDetails.h"

using namespace engine;

void Popup_OfferDetails::Reflect(TypeBuilder<Popup_OfferDetails>& t) {
    t.field("m_textName", &Popup_OfferDetails::m_textName).field("m_textDescription", &Popup_OfferDetails::m_textDescription);
}
ENGINE_REGISTER(Popup_OfferDetails);

void Popup_OfferDetails::Initialize(const PurchaseData::LootBoxData& data) {
    if (Text* t = m_textName.get()) t->set_text(data.Name);
    if (Text* t = m_textDescription.get()) t->set_text(data.LongDescription);
}
