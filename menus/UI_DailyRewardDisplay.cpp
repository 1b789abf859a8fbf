/*
 * Shows the daily login reward in the menu and in the calendar. The menu button stays disabled
 * until the reward date is known, then appears or hides depending on unclaimed rewards, and a
 * press opens the calendar through the overlay. Each day tile copies its reward in Initialize and
 * works out there whether it can be claimed; a press then either claims through the parent popup
 * or opens a display-only item card.
 */
#include "menus/UI_DailyRewardDisplay.h"

#include "menus/Popup_DailyLoginReward.h"
#include "menus/Popup_ItemCard.h"
#include "ui/UI_Generic.h"
#include "ui/UIAnimations.h"

using namespace engine;

namespace {
using uianim::Show;
}  // namespace

// ---------------------------------------------------------------- menu button

void Button_DailyLoginReward::Reflect(TypeBuilder<Button_DailyLoginReward>& t) {
    t.op("OnPress", &Button_DailyLoginReward::OnPress);
}
ENGINE_REGISTER(Button_DailyLoginReward);

void Button_DailyLoginReward::Start() {
    // Blocks presses until the routine below knows the date and finds something to claim.
    if (Button* b = GetComponent<Button>()) b->set_interactable(false);
    StartRoutine(ShowWhenDateKnown());
}

Routine Button_DailyLoginReward::ShowWhenDateKnown() {
    Ref<Button_DailyLoginReward> self(this);
    co_await WaitUntil([] { return DailyLoginRewardManager::IsDateInitialized; });
    // The wait can span many frames, so the button may be gone by now; nothing of it is touched
    // before this check.
    if (!self) co_return;
    const bool unclaimed = DailyLoginRewardManager::UnclaimedRewardsExist();
    if (unclaimed)
        if (Button* b = GetComponent<Button>()) b->set_interactable(true);
    // Kept as the last step, since deactivating the object also stops its routines.
    gameObject()->SetActive(unclaimed);
}

void Button_DailyLoginReward::OnPress() {
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OpenDailyLoginReward();
}

// ---------------------------------------------------------------- day tile

void UI_DailyRewardDisplay::Reflect(TypeBuilder<UI_DailyRewardDisplay>& t) {
    t.field("m_textDay", &UI_DailyRewardDisplay::m_textDay)
        .field("m_textDescription", &UI_DailyRewardDisplay::m_textDescription)
        .field("m_textQuantity", &UI_DailyRewardDisplay::m_textQuantity)
        .field("m_iconReward", &UI_DailyRewardDisplay::m_iconReward)
        .field("m_contentClaimed", &UI_DailyRewardDisplay::m_contentClaimed)
        .field("m_contentClaimNow", &UI_DailyRewardDisplay::m_contentClaimNow)
        .field("m_contentLocked", &UI_DailyRewardDisplay::m_contentLocked)
        .field("m_contentQuantity", &UI_DailyRewardDisplay::m_contentQuantity)
        .op("OnPress", &UI_DailyRewardDisplay::OnPress);
}
ENGINE_REGISTER(UI_DailyRewardDisplay);

void UI_DailyRewardDisplay::Initialize(const DailyLoginRewardManager::Reward& reward) {
    // OnPress needs the reward later, so the tile keeps its own copy instead of the caller's
    // reference.
    m_reward = reward;
    if (Text* t = m_textDay.get()) t->set_text("DAY " + std::to_string(reward.DayIndex));
    const int quantity = reward.ItemData.Quantity;
    if (Text* t = m_textQuantity.get()) t->set_text("x" + std::to_string(quantity));
    // A quantity of 1 hides the counter, though its text is still set to "x1".
    Show(m_contentQuantity, quantity > 1);
    // An empty description leaves the text already on the tile.
    if (!reward.Description.empty())
        if (Text* t = m_textDescription.get()) t->set_text(reward.Description);
    if (Image* icon = m_iconReward.get()) icon->set_sprite(reward.Sprite.get());
    Show(m_contentClaimed, reward.Claimed);
    const DailyLoginRewardManager* calendar = DailyLoginRewardManager::Instance();
    const DailyLoginRewardManager::Reward* today = calendar ? calendar->TodaysReward : nullptr;
    // With day 3 as today's reward, tile 3 is claimable while unclaimed and tile 4 is not. No
    // calendar or no reward for today makes no tile claimable. The value is fixed here, so a tile
    // has to be initialised again after a claim.
    m_isClaimable = today && today->DayIndex == reward.DayIndex && !reward.Claimed;
    Show(m_contentClaimNow, m_isClaimable);
    Show(m_contentLocked, !reward.Claimed);
}

void UI_DailyRewardDisplay::OnPress() {
    if (m_isClaimable) {
        // The tile does not claim by itself; the popup above it in the hierarchy does, and without
        // one the press has no effect.
        if (Popup_DailyLoginReward* popup = GetComponentInParent<Popup_DailyLoginReward>(true)) popup->ClaimReward();
        return;
    }
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->ShowItemCard(m_reward.ItemData, Popup_ItemCard::State::DisplayOnly);
}
