/*
 * Shows the login calendar when the popup opens and keeps a countdown to the next reward running
 * while it is up. Opening starts a routine that waits for the calendar, then picks between the
 * claim button and the countdown with its close button, and rebuilds the reward tiles. Claiming
 * goes through DailyLoginRewardManager and runs the same routine again. The reward state lives in
 * that manager; the popup itself counts the seconds down.
 */
#include "menus/Popup_DailyLoginReward.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/TimeManager.h"
#include "menus/UI_DailyRewardDisplay.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

using namespace engine;

void Popup_DailyLoginReward::Reflect(TypeBuilder<Popup_DailyLoginReward>& t) {
    // The strings are registered separately from the C++ names, so renaming a member here leaves
    // its registered name as it was.
    t.field("m_rewardDisplaySmallTemplate", &Popup_DailyLoginReward::m_rewardDisplaySmallTemplate)
        .field("m_rewardDisplayBigTemplate", &Popup_DailyLoginReward::m_rewardDisplayBigTemplate)
        .field("m_smallRewardsParent", &Popup_DailyLoginReward::m_smallRewardsParent)
        .field("m_bigRewardParent", &Popup_DailyLoginReward::m_bigRewardParent)
        .field("m_buttonClaimEnabled", &Popup_DailyLoginReward::m_buttonClaimEnabled)
        .field("m_contentCTATomorrow", &Popup_DailyLoginReward::m_contentCTATomorrow)
        .field("m_textTomorrowTimer", &Popup_DailyLoginReward::m_textTomorrowTimer)
        .field("m_buttonClose", &Popup_DailyLoginReward::m_buttonClose)
        .op("ClaimReward", &Popup_DailyLoginReward::ClaimReward);
}
ENGINE_REGISTER(Popup_DailyLoginReward);

void Popup_DailyLoginReward::Open() {
    Popup::Open();
    StartRoutine(SetUp());
    // The time span is read once per opening; from here on Update counts it down locally.
    m_secondsUntilNextReward = static_cast<float>(DailyLoginRewardManager::TimeSpanToNextRewardTime.count());
}

// Unscaled time keeps the countdown independent of the game's time scale.
void Popup_DailyLoginReward::Update() {
    // The countdown stops at 0.
    m_secondsUntilNextReward = std::max(0.f, m_secondsUntilNextReward - Time::unscaledDeltaTime());
    // The cast drops the fraction: 59.9 seconds left is formatted as 59.
    if (Text* t = m_textTomorrowTimer.get())
        t->set_text("Come back in\n" +
                    TimeManager::GetSecondsAsReadableString(static_cast<int>(m_secondsUntilNextReward)) +
                    "\nfor the next reward!");
}

engine::Routine Popup_DailyLoginReward::SetUp() {
    co_await DailyLoginRewardManager::InitializeCalendar();
    DailyLoginRewardManager* manager = DailyLoginRewardManager::Instance();
    // Without a manager or initialized rewards, the buttons and tiles stay as they were.
    if (!manager || !DailyLoginRewardManager::IsRewardsInitialized) co_return;

    // A missing reward for today counts as not claimable, so the popup then offers the countdown
    // and the close button.
    const bool claimable = manager->TodaysReward && !manager->TodaysReward->Claimed;
    if (GameObject* g = m_buttonClaimEnabled.get()) g->SetActive(claimable);
    if (GameObject* g = m_contentCTATomorrow.get()) g->SetActive(!claimable);
    if (GameObject* g = m_buttonClose.get()) g->SetActive(!claimable);

    for (Transform* parent : {m_smallRewardsParent.get(), m_bigRewardParent.get()}) {
        if (!parent) continue;
        // Counting down keeps the remaining indices valid even if a destroyed child leaves the
        // list at once.
        for (int i = parent->childCount() - 1; i >= 0; --i) engine::World::Destroy(parent->GetChild(i)->gameObject());
    }
    const std::vector<DailyLoginRewardManager::Reward> rewards = manager->Rewards;
    for (size_t i = 0; i < rewards.size(); ++i) {
        // Indices 0 to 5 get the small template and later ones the big: of seven rewards, the last
        // alone is big.
        if (i < 6) InstantiateRewardDisplay(rewards[i], m_rewardDisplaySmallTemplate.get(), m_smallRewardsParent.get(), static_cast<int>(i));
        else InstantiateRewardDisplay(rewards[i], m_rewardDisplayBigTemplate.get(), m_bigRewardParent.get(), static_cast<int>(i));
    }
}

GameObject* Popup_DailyLoginReward::InstantiateRewardDisplay(const DailyLoginRewardManager::Reward& reward,
                                                             GameObject* displayTemplate, Transform* parent, int) {
    // A missing template or parent skips the tile; the others are still built.
    if (!displayTemplate || !parent) return nullptr;
    GameObject* tile = engine::World::Instantiate(displayTemplate, parent);
    tile->transform()->set_localScale(Vector3(1.f));
    if (auto* display = tile->GetComponentInChildren<UI_DailyRewardDisplay>(true)) display->Initialize(reward);
    return tile;
}

void Popup_DailyLoginReward::ClaimReward() {
    DailyLoginRewardManager* manager = DailyLoginRewardManager::Instance();
    if (!manager) return;
    manager->OnClaimReward();
    if (UI_Generic* overlay = UI_Generic::Instance())
        if (PopupManager* m = overlay->PopupManager()) m->CloseTopPopup();
    StartRoutine(SetUp());
    // Checked after OnClaimReward, so the claim just made is taken into account.
    if (!DailyLoginRewardManager::UnclaimedRewardsExist()) manager->SetButtonActive(false);
}
