#pragma once
// The daily login calendar's popup on the overlay: one tile per day of the
// week, the claim button while today's reward waits, else a countdown and the
// close button. The calendar itself is DailyLoginRewardManager's.
#include <vector>

#include "economy/DailyLoginRewardManager.h"
#include "engine/Graphic.h"
#include "engine/Routine.h"
#include "ui/Popup.h"

class Popup_DailyLoginReward : public Popup {
    ENGINE_TYPE(Popup_DailyLoginReward, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_DailyLoginReward>& t);

    void Open() override;
    void Update() override;
    // Claims today's reward; called by today's day tile.
    void ClaimReward();
    // One tile under parent at scale 1.
    engine::GameObject* InstantiateRewardDisplay(const DailyLoginRewardManager::Reward& reward,
                                                 engine::GameObject* displayTemplate, engine::Transform* parent,
                                                 int day);
    float SecondsUntilNextReward() const { return m_secondsUntilNextReward; }

private:
    engine::Routine SetUp();

    engine::Ref<engine::GameObject> m_rewardDisplaySmallTemplate;
    engine::Ref<engine::GameObject> m_rewardDisplayBigTemplate;
    engine::Ref<engine::Transform> m_smallRewardsParent;
    engine::Ref<engine::Transform> m_bigRewardParent;
    engine::Ref<engine::GameObject> m_buttonClaimEnabled;
    engine::Ref<engine::GameObject> m_contentCTATomorrow;
    engine::Ref<engine::Text> m_textTomorrowTimer;
    engine::Ref<engine::GameObject> m_buttonClose;
    float m_secondsUntilNextReward = 0.f;
    std::vector<engine::Ref<engine::GameObject>> m_rewardDisplays;
};
