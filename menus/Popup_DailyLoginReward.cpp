#include "menus/Popup_DailyLoginReward.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(Popup_DailyLoginReward);

void Popup_DailyLoginReward::ClaimReward() { placeholder::NotBuilt("Popup_DailyLoginReward::ClaimReward"); }
