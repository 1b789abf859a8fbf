#include "economy/DailyLoginRewardManager.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(DailyLoginRewardManager);

engine::Routine DailyLoginRewardManager::InitializeCalendar() {
    placeholder::NotBuilt("DailyLoginRewardManager::InitializeCalendar");
    co_return;
}

bool DailyLoginRewardManager::UnclaimedRewardsExist() {
    placeholder::NotBuilt("DailyLoginRewardManager::UnclaimedRewardsExist");
    return false;
}

void DailyLoginRewardManager::InitializeDate() { placeholder::NotBuilt("DailyLoginRewardManager::InitializeDate"); }

void DailyLoginRewardManager::SetButtonActive(bool) {
    placeholder::NotBuilt("DailyLoginRewardManager::SetButtonActive");
}
