#pragma once
// The daily login calendar: fourteen days shown a week at a time, unlocked at
// a local hour worked out from the trusted clock.
#include <string>
#include <vector>

#include "economy/ItemData.h"
#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class DailyLoginRewardManager : public SingletonBehaviour<DailyLoginRewardManager> {
    ENGINE_TYPE(DailyLoginRewardManager, engine::MonoBehaviour)
public:
    struct Reward {
        bool Claimed = false;
        int DayIndex = 0;
        ::ItemData ItemData;
        engine::Ref<engine::Sprite> Sprite;
        std::string Description;
    };

    static void Reflect(engine::TypeBuilder<DailyLoginRewardManager>&) {}

    // Today's reward became current and is not claimed.
    static inline engine::Event<> RewardBecameActive;
    // True once the day index was worked out.
    static inline bool IsDateInitialized = false;

    // False once the last day was claimed.
    static bool UnclaimedRewardsExist();
    // Works out today's day and runs the calendar update to its end.
    static engine::Routine InitializeCalendar();

    // Works out the claimable day.
    void InitializeDate();
    // Shows or hides the menu's daily-reward button.
    void SetButtonActive(bool active);

    // The current week, and the reward of today's day (null when none).
    std::vector<Reward> Rewards;
    const Reward* TodaysReward = nullptr;
};
