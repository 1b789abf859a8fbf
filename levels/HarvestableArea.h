#pragma once
// An object the hero harvests by touch or with the area blast: pays its
// reward once and is removed a few seconds later.
#include "engine/Object.h"
#include "engine/Reflection.h"

class RewardRandom;
class SFX;
class VFX;

class HarvestableArea : public engine::MonoBehaviour {
    ENGINE_TYPE(HarvestableArea, engine::MonoBehaviour)
public:
    float m_destroyDelay = 3.f;
    engine::Ref<VFX> m_harvestVFX;
    // Authored, not read.
    engine::Ref<engine::GameObject> m_content;
    engine::Ref<RewardRandom> m_rewardTemplate;
    engine::Ref<RewardRandom> m_reward;
    bool m_harvested = false;
    engine::Ref<SFX> m_harvestSFX;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    // Once; later calls do nothing.
    void Harvest();

    static void Reflect(engine::TypeBuilder<HarvestableArea>& t);
};
