#include "economy/DailyLoginRewardManager.h"

#include "foundation/Placeholder.h"

engine::Routine DailyLoginRewardManager::InitializeCalendar() {
    placeholder::NotBuilt("DailyLoginRewardManager::InitializeCalendar");
    co_return;
}
