#include "economy/RewardRandom.h"

#include "foundation/Placeholder.h"

ENGINE_REGISTER(RewardRandom);

void RewardRandom::AddPendingReward(bool) { placeholder::NotBuilt("RewardRandom::AddPendingReward"); }
