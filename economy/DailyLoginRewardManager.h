#pragma once
// The daily login calendar: fourteen days shown a week at a time, unlocked at
// a local hour worked out from the trusted clock. One persistent manager,
// placed by the start-up scene; the calendar's state is static.
//
// The calendar dates itself only from a reading the clock service marks as
// secure: before that it keeps what is stored and dates itself when the time
// becomes secure (a device clock set ahead would otherwise store a claim time
// for good).
#include <chrono>
#include <cstdint>
#include <functional>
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

    static constexpr const char* TimeOffsetHoursKey = "DailyLoginRewardManager_TimeOffsetHours";
    static constexpr const char* ClaimTimeKey = "DailyLoginRewardManager_ClaimTime";
    static constexpr const char* ClaimedIndicesKey = "DailyLoginRewardManager_ClaimedIndices";
    static constexpr int TotalRewardCount = 14;
    static constexpr int LocalUnlockHour = 4;

    static void Reflect(engine::TypeBuilder<DailyLoginRewardManager>& t);

    // Today's reward became current and is not claimed.
    static inline engine::Event<> RewardBecameActive;
    static inline bool IsRewardsInitialized = false;
    // True once the day index was worked out.
    static inline bool IsDateInitialized = false;
    // The claimable day (1 to 14), the last claimed one while the next is locked, 0 before the first unlock.
    static inline int DayIndex = 0;
    // Active when 0 or more.
    static inline int OverrideDayIndex = INT32_MIN;
    // Next unlock minus now, both local.
    static inline std::chrono::seconds TimeSpanToNextRewardTime{0};
    static inline std::vector<int> m_claimedIndices;

    // False once the last day was claimed.
    static bool UnclaimedRewardsExist();
    // Works out today's day and runs the calendar update to its end; without a secure
    // time it ends at once and the calendar dates itself when the time becomes secure.
    static engine::Routine InitializeCalendar();

    void Awake() override;
    void OnDestroy() override;

    // Works out the claimable day; false (nothing changed) without a secure trusted time.
    bool InitializeDate();
    void UpdateCalendar();
    static void SetDayIndex(int index);
    void SetOverrideDayIndex(int index);
    void ParseRewards();
    void SetCurrentReward();
    const Reward* GetRewardByIndex(int index) const;
    // Claims today's reward; a day already claimed is refused.
    void OnClaimReward();
    // Shows or hides the menu's daily-reward button.
    void SetButtonActive(bool active);
    static bool ButtonActive() { return s_buttonActive; }

    // Unix seconds of the trusted clock.
    static int64_t GetSecureServerTimestamp(bool& isSecure);
    // Unix seconds of the device's local wall clock (UTC plus the zone's offset).
    static int64_t DeviceLocalTimestamp();

    // Stand-ins of the trusted clock and the device's local clock; empty functions restore the real ones.
    struct Clocks {
        std::function<int64_t(bool&)> Trusted;
        std::function<int64_t()> DeviceLocal;
    };
    static void SetClocksForTests(Clocks clocks);
    static void ResetState();

    // The current week, and the reward of today's day (null when none).
    std::vector<Reward> Rewards;
    const Reward* TodaysReward = nullptr;

private:
    engine::Routine CalendarUpdate();
    engine::Routine PromptConsentLater();
    void OnServerTimeSecure(bool secure);

    ::ItemData m_alternativeReward;
    engine::EventToken m_secureToken = 0;
    bool m_waitingForSecureTime = false;
    static inline bool s_buttonActive = true;
    static inline Clocks s_clocks;
};

// An empty manager of the start-up scene.
class OfflineIncome : public SingletonBehaviour<OfflineIncome> {
    ENGINE_TYPE(OfflineIncome, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<OfflineIncome>&) {}
};
