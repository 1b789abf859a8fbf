#pragma once
// A treasure chest in a room: pays its reward once when the hero walks in.
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "levels/RoomSpecialArea.h"

class RewardRandom;

class TreasureChestArea : public SpecialArea {
    ENGINE_TYPE(TreasureChestArea, SpecialArea)
public:
    engine::Ref<RewardRandom> m_rewardTemplate;

    static void Reflect(engine::TypeBuilder<TreasureChestArea>& t);
};
