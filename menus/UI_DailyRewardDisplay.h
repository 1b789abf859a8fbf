#pragma once
// The daily-login widgets: the menu button that leads to the calendar (shown
// only while unclaimed days remain) and one day's tile of the calendar popup.
#include "economy/DailyLoginRewardManager.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/Selectable.h"

class Button_DailyLoginReward : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_DailyLoginReward, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_DailyLoginReward>& t);
    void Start() override;
    void OnPress();

private:
    engine::Routine ShowWhenDateKnown();
};

class UI_DailyRewardDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_DailyRewardDisplay, engine::MonoBehaviour)
public:
    enum class STATE { Claimed = 0, ClaimNow = 1, Locked = 2 };

    static void Reflect(engine::TypeBuilder<UI_DailyRewardDisplay>& t);

    void Initialize(const DailyLoginRewardManager::Reward& reward);
    void OnPress();
    bool IsClaimable() const { return m_isClaimable; }

private:
    engine::Ref<engine::Text> m_textDay, m_textDescription, m_textQuantity;
    engine::Ref<engine::Image> m_iconReward;
    engine::Ref<engine::GameObject> m_contentClaimed, m_contentClaimNow, m_contentLocked, m_contentQuantity;
    DailyLoginRewardManager::Reward m_reward;
    bool m_isClaimable = false;
};
