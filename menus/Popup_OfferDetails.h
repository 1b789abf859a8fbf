#pragma once
// The overlay's details of a loot box: its name and long description.
#include "economy/LootBoxData.h"
#include "engine/Graphic.h"
#include "ui/Popup.h"

class Popup_OfferDetails : public Popup {
    ENGINE_TYPE(Popup_OfferDetails, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_OfferDetails>& t);
    void Initialize(const PurchaseData::LootBoxData& data);

private:
    engine::Ref<engine::Text> m_textName;
    engine::Ref<engine::Text> m_textDescription;
};
