#pragma once
// A treasure chest in a room: opens and pays its reward once when the hero walks in.
#include "engine/Animation.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "levels/RoomSpecialArea.h"

class RewardRandom;
class SFX;

class TreasureChestArea : public SpecialArea {
    ENGINE_TYPE(TreasureChestArea, SpecialArea)
public:
    engine::Ref<RewardRandom> m_rewardTemplate;
    engine::Ref<RewardRandom> m_reward;
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<SFX> m_openSFX;

    // The reward is created below the area, without rotation.
    void Start() override;
    void OnTriggered() override;

    static void Reflect(engine::TypeBuilder<TreasureChestArea>& t);
};
