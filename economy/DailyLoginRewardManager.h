#pragma once
// The daily login calendar; here only the notice the overlay listens to.
#include "engine/Event.h"
#include "engine/Routine.h"

class DailyLoginRewardManager {
public:
    // Today's reward became current and is not claimed.
    static inline engine::Event<> RewardBecameActive;

    // Works out today's day and runs the calendar update to its end.
    static engine::Routine InitializeCalendar();
};
