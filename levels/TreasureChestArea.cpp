#include "levels/TreasureChestArea.h"

#include "economy/RewardRandom.h"

void TreasureChestArea::Reflect(engine::TypeBuilder<TreasureChestArea>& t) {
    t.field("m_rewardTemplate", &TreasureChestArea::m_rewardTemplate);
}
ENGINE_REGISTER(TreasureChestArea);
