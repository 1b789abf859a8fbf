#pragma once
// The energy refill offer, on the main menu's popup stack: the backend's
// energy cap for gems, or one energy for a rewarded ad.
#include "engine/Graphic.h"
#include "ui/Popup.h"

class Popup_EnergyRefill : public Popup {
    ENGINE_TYPE(Popup_EnergyRefill, Popup)
public:
    static constexpr int DefaultEnergyCountWithGems = 5;
    static void Reflect(engine::TypeBuilder<Popup_EnergyRefill>& t);

    void Start() override;
    void PurchaseWithGems();
    void PurchaseWithAd();
    void OnPurchaseSuccess();
    void OnAdSuccess();
    int EnergyCountWithGems() const { return m_energyCountWithGems; }

private:
    void CloseTop();
    engine::Ref<engine::Text> m_textEnergyCountWithGems;
    engine::Ref<engine::Text> m_textGemPrice;
    int m_energyCountWithGems = DefaultEnergyCountWithGems;
};
