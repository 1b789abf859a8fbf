#pragma once
// The account level-up reward: gems and coins granted on claim.
#include "engine/Graphic.h"
#include "ui/Popup.h"

class Popup_PermaLevelUp : public Popup {
    ENGINE_TYPE(Popup_PermaLevelUp, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_PermaLevelUp>& t);
    void Open() override;
    void Claim();
    int Coins() const { return m_coins; }
    // The coin reward for a level multiplier: whole coins, rounded down to hundreds.
    static int CoinReward(float levelMultiplier, int coinReward);

private:
    engine::Ref<engine::Text> m_textGemCount;
    engine::Ref<engine::Text> m_textCoinCount;
    int m_coins = 0;
};
