/*
 * Shows the gem and coin reward for an account level-up and adds both to the inventory on claim.
 * Open computes the coin amount and keeps it in m_coins, and Claim pays from that field, so Open
 * has to run first.
 */
#include "menus/Popup_PermaLevelUp.h"

#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "foundation/MetaData.h"
#include "levels/Level.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

using namespace engine;

void Popup_PermaLevelUp::Reflect(TypeBuilder<Popup_PermaLevelUp>& t) {
    t.field("m_textGemCount", &Popup_PermaLevelUp::m_textGemCount)
        .field("m_textCoinCount", &Popup_PermaLevelUp::m_textCoinCount)
        .op("Claim", &Popup_PermaLevelUp::Claim);
}
ENGINE_REGISTER(Popup_PermaLevelUp);

int Popup_PermaLevelUp::CoinReward(float levelMultiplier, int coinReward) {
    // The cast drops the fraction and the integer division drops the rest below a hundred: 1.5
    // times 250 gives 375, which becomes 300. Products under 100 give 0.
    const int coins = static_cast<int>(levelMultiplier * static_cast<float>(coinReward));
    return coins / 100 * 100;
}

void Popup_PermaLevelUp::Open() {
    Popup::Open();
    if (Text* t = m_textGemCount.get()) t->set_text("x" + std::to_string(MetaData::PermaLevelGemReward()));
    const Level* level = Progress::GetFurthestUnlockedLevel();
    // With no unlocked level the multiplier is 0 and so is the coin reward.
    m_coins = CoinReward(level ? level->CoinRewardMultiplier() : 0.f, MetaData::PermaLevelCoinReward());
    if (Text* t = m_textCoinCount.get()) t->set_text("x" + std::to_string(m_coins));
}

void Popup_PermaLevelUp::Claim() {
    const GenericItems* generic = Items::Generic();
    using Reason = PlayerInventory::MOVEMENT_REASON_NAME;
    if (generic) {
        PlayerInventory::AddItems(ItemData(generic->Gem.get(), MetaData::PermaLevelGemReward()),
                                  PlayerInventory::EVENT::receive_as_reward, Reason::menu_player_levelup, true);
        // Uses the amount stored by Open rather than a new calculation, so the player receives the
        // number that was shown.
        PlayerInventory::AddItems(ItemData(generic->Coin.get(), m_coins), PlayerInventory::EVENT::receive_as_reward,
                                  Reason::menu_player_levelup, true);
    }
    if (UI_Generic* overlay = UI_Generic::Instance())
        if (::PopupManager* m = overlay->PopupManager()) m->CloseTopPopup();
}
